// The program-wide window references. The program entry (lfapp) creates the
// main window; each dialog is created the first time it is opened and kept
// until the program ends, so a person who never opens one never pays for it.
#pragma once

#include "ui/menumain.h"

namespace linkfold {

// frmMain: the main window (menumain.h).

// frmCat: the category dialog (catdlg.h).
class TfrmCat;
extern TfrmCat* frmCat;

// frment: the link dialog (frmdlg.h).
class Tfrment;
extern Tfrment* frment;

// frmOptions: the colour options dialog (frmopts.h).
class TfrmOptions;
extern TfrmOptions* frmOptions;

// The dialog behind each reference: the one the reference names, or, when it
// names none, a new one that the reference then names. The dialogs keep
// nothing between showings (FormShow sets every control), so creating one
// late changes nothing a person sees.
TfrmCat& CategoryForm();
Tfrment& EntryForm();
TfrmOptions& OptionsForm();

// Destroys the dialogs that the three functions above created and clears
// their references; references set elsewhere are left alone. Runs before the
// application object ends.
void DestroyCreatedForms();

}  // namespace linkfold
