// The Options command: the colour dialog and the main window's preview.
#include "ui/menumain.h"

namespace linkfold {

void TfrmMain::btnOptionsClick() {}

} // namespace linkfold
