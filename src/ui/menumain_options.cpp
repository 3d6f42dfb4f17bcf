// The Options command: the colour dialog and the main window's preview.
#include <stdexcept>

#include "settings/colors.h"
#include "ui/forms.h"
#include "ui/frmopts.h"
#include "ui/platform/labelcolors.h"

namespace linkfold {

// However the dialog was left, the preview shows the stored settings again.
void TfrmMain::btnOptionsClick()
{
    if (!frmOptions) throw std::logic_error("The options dialog was not created");
    frmOptions->ShowModal();
    SetLabelBackground(lblColor1, Color1);
    SetLabelBackground(lblColor2, Color2);
    SetLabelTextColor(lblColor1, LinkColor);
    SetLabelTextColor(lblColor2, LinkColor);
}

} // namespace linkfold
