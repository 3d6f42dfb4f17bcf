// The link commands: New, Edit and Delete under the link list.
#include "ui/menumain.h"

namespace linkfold {

void TfrmMain::btnNewEntClick() {}

void TfrmMain::btnEditEntClick() {}

void TfrmMain::btnDelEntClick() {}

} // namespace linkfold
