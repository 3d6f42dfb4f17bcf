// The Options command: the colour dialog and the main window's preview.

#include "settings/colors.h"
#include "ui/forms.h"
#include "ui/frmopts.h"
#include "ui/platform/labelcolors.h"

namespace linkfold {

// However the dialog was left, the preview shows the stored settings again.
void TfrmMain::btnOptionsClick()
{
    OptionsForm().ShowModal();
    SetLabelBackground(lblColor1, Color1);
    SetLabelBackground(lblColor2, Color2);
    SetLabelTextColor(lblColor1, LinkColor);
    SetLabelTextColor(lblColor2, LinkColor);
}

}  // namespace linkfold
