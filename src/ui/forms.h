// The program-wide window references, created by the program entry (lfapp)
// in this order and kept until the program ends.
#pragma once

#include "ui/menumain.h"

namespace linkfold {

// frmMain: the main window (menumain.h).
// Each dialog adds its reference here once its class exists, e.g.
//   class TfrmCat;     extern TfrmCat* frmCat;          (catdlg)
//   class Tfrment;     extern Tfrment* frment;          (frmdlg)
//   class TfrmOptions; extern TfrmOptions* frmOptions;  (frmopts)

} // namespace linkfold
