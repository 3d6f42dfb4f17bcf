// The program's run: the main window from its start to the end of the run.
#pragma once

class QApplication;

namespace linkfold {

class TfrmMain;

// Starts window (ShowMainWindow) and dispatches events until the run ends,
// then returns the program's exit status. A run ends when the window is left
// (Exit, its close box) or when asked to end by a signal (SIGTERM, SIGHUP,
// SIGINT) or by the session manager at the end of the session: then every
// dialog and box still open is left as cancelled and the exit sequence runs
// without questions (EndWithoutQuestions). Until the window is up the
// signals end the program at once: nothing has changed yet.
int RunMainWindow(QApplication& app, TfrmMain& window);

}  // namespace linkfold
