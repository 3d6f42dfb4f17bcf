// The category commands: New, Edit and Delete under the category list.
#include "ui/menumain.h"

namespace linkfold {

void TfrmMain::btnNewCatClick() {}

void TfrmMain::btnEditCatClick() {}

void TfrmMain::btnDelCatClick() {}

} // namespace linkfold
