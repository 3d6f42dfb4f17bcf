// The options dialog: the two cell backgrounds and the link colour of the
// page, picked from the sixteen-colour palette while a small preview shows
// one row of the page, and the page's style. "OK" stores them in the page
// settings.
#pragma once

#include <cstdint>

#include "settings/colors.h"
#include "ui/platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace linkfold {

class LfColorSwatch;

class TfrmOptions : public LfForm {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // Controls, named as their objectName.
    QPushButton* Button1;  // "OK"
    QPushButton* Button2;  // "Cancel"
    LfColorSwatch* shAqua;
    LfColorSwatch* shBlack;
    LfColorSwatch* shBlue;
    LfColorSwatch* shFuchsia;
    LfColorSwatch* shGray;
    LfColorSwatch* shGreen;
    LfColorSwatch* shLime;
    LfColorSwatch* shMaroon;
    QLabel* lblColor1;  // background: the working Color1; text: the working LinkColor
    QLabel* lblColor2;  // background: the working Color2; text: the working LinkColor
    LfColorSwatch* shpNavy;
    LfColorSwatch* shpOlive;
    LfColorSwatch* shpPurple;
    LfColorSwatch* shpRed;
    LfColorSwatch* shpSilver;
    LfColorSwatch* shpTeal;
    LfColorSwatch* shpWhite;
    LfColorSwatch* shpYellow;
    QGroupBox* GroupBox1;
    QRadioButton* rdoColor1;
    QRadioButton* rdoColor2;
    QRadioButton* rdoLinkColor;
    QRadioButton* RadioButton1;  // "Title color": never enabled
    QRadioButton* RadioButton2;  // "Title background": never enabled
    QLabel* Label1;              // the white-on-red "Title" sample
    QPushButton* btnConvert;     // never visible
    QGroupBox* GroupBox2;        // "Page style"
    QRadioButton* rdoClassic;
    QRadioButton* rdoModern;
    QLabel* lblContrast;  // what the modern page changes of the working colours to be readable

    // Handlers.
    void rdoColor1Click();
    void rdoColor2Click();
    void rdoLinkColorClick();
    void Button1Click();
    void Button2Click();
    void btnConvertClick();
    void rdoClassicToggled();

    // Says, while "Modern" is chosen, how the modern page will show the
    // links of the working colours where they would be hard to read.
    void ShowContrastNotice();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
};

// The setting the next palette pick changes: 1 = Color1, 2 = Color2,
// 3 = LinkColor. 0 until the dialog is first shown.
extern std::uint8_t ColorTarget;

// Gives the sample labels of frmOptions the picked colour, as ColorTarget says.
void SetTargetColor(TColor color);

}  // namespace linkfold
