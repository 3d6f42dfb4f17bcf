// The program-wide window references, created by the program entry (lfapp)
// in this order and kept until the program ends.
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

} // namespace linkfold
