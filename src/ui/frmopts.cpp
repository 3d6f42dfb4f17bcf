// The options dialog: its controls, the showing that resets the preview, the
// palette picks, "OK" and "Cancel", and the hidden conversion button.
#include "ui/frmopts.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

#include "catalogue/datafiles.h"
#include "menupage/modernscheme.h"
#include "settings/pagesettings.h"
#include "ui/colorswatch.h"
#include "ui/forms.h"
#include "ui/platform/controls.h"
#include "ui/platform/formfont.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/labelcolors.h"

namespace linkfold {

TfrmOptions* frmOptions = nullptr;
std::uint8_t ColorTarget = 0;

namespace {

constexpr int SwatchWidth = 65;
constexpr int SwatchHeight = 17;
constexpr int LeftColumn = 200;
constexpr int RightColumn = 264;

// The palette as laid out: two columns of eight, each swatch one row below
// the last so that neighbours share their outline.
struct SwatchDesign {
    const char* name;
    LfColorSwatch* TfrmOptions::*member;
    int left;
    int top;
    TColor color;
    bool ownFill;  // the white swatch shows the default fill
};
constexpr SwatchDesign Swatches[] = {
    {"shAqua", &TfrmOptions::shAqua, LeftColumn, 24, clAqua, true},
    {"shBlack", &TfrmOptions::shBlack, LeftColumn, 40, clBlack, true},
    {"shBlue", &TfrmOptions::shBlue, LeftColumn, 56, clBlue, true},
    {"shFuchsia", &TfrmOptions::shFuchsia, LeftColumn, 72, clFuchsia, true},
    {"shGray", &TfrmOptions::shGray, LeftColumn, 88, clGray, true},
    {"shGreen", &TfrmOptions::shGreen, LeftColumn, 104, clGreen, true},
    {"shLime", &TfrmOptions::shLime, LeftColumn, 120, clLime, true},
    {"shMaroon", &TfrmOptions::shMaroon, LeftColumn, 136, clMaroon, true},
    {"shpNavy", &TfrmOptions::shpNavy, RightColumn, 24, clNavy, true},
    {"shpOlive", &TfrmOptions::shpOlive, RightColumn, 40, clOlive, true},
    {"shpPurple", &TfrmOptions::shpPurple, RightColumn, 56, clPurple, true},
    {"shpRed", &TfrmOptions::shpRed, RightColumn, 72, clRed, true},
    {"shpSilver", &TfrmOptions::shpSilver, RightColumn, 88, clSilver, true},
    {"shpTeal", &TfrmOptions::shpTeal, RightColumn, 104, clTeal, true},
    {"shpWhite", &TfrmOptions::shpWhite, RightColumn, 120, clWhite, false},
    {"shpYellow", &TfrmOptions::shpYellow, RightColumn, 136, clYellow, true},
};

QLabel* MakeSampleLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                        int height = 17)
{
    auto* label = Place(new QLabel(QString::fromLatin1(caption), parent), name, left, top, width, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const char* caption, int top)
{
    return Place(new QRadioButton(QString::fromLatin1(caption), parent), name, 8, top, 113, 17);
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : LfForm(parent)
{
    // Sizeable, with system menu, minimise, maximise and close boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Linkfold Options"));
    setFont(FormFont());
    SetDesignedGeometry(175, 168, 359, 308);
    CreateControls();
    ConnectHandlers();
}

// Every control at its designed place, in declaration order; then the tab order.
void TfrmOptions::CreateControls()
{
    // Below the page style.
    Button1 = MakeButton(this, "Button1", "OK", 16, 232);
    Button2 = MakeButton(this, "Button2", "Cancel", 96, 232);

    for (const SwatchDesign& design : Swatches) {
        auto* swatch = Place(new LfColorSwatch(this), design.name, design.left, design.top, SwatchWidth, SwatchHeight);
        if (design.ownFill) swatch->SetFill(design.color);
        this->*design.member = swatch;
        if (design.member == &TfrmOptions::shMaroon) {
            // The samples come between the two columns, as declared.
            lblColor1 = MakeSampleLabel(this, "lblColor1", "Color 1", 32, 16, 65);
            SetLabelBackground(lblColor1, clAqua);
            lblColor2 = MakeSampleLabel(this, "lblColor2", "Color 2", 96, 16, 65);
            SetLabelBackground(lblColor2, clLime);
        }
    }

    GroupBox1 = Place(new QGroupBox(QStringLiteral("Color selection"), this), "GroupBox1", 16, 40, 161, 105);
    rdoColor1 = MakeRadio(GroupBox1, "rdoColor1", "Color #1", 16);
    rdoColor1->setChecked(true);
    rdoColor2 = MakeRadio(GroupBox1, "rdoColor2", "Color #2", 32);
    rdoLinkColor = MakeRadio(GroupBox1, "rdoLinkColor", "Link color", 48);
    RadioButton1 = MakeRadio(GroupBox1, "RadioButton1", "Title color", 64);
    RadioButton1->setEnabled(false);
    RadioButton2 = MakeRadio(GroupBox1, "RadioButton2", "Title background", 80);
    RadioButton2->setEnabled(false);

    // The title sample ends on the row above the cells.
    Label1 = MakeSampleLabel(this, "Label1", "Title", 32, 0, 129, 16);
    Label1->setFont(TitleSampleFont());
    SetLabelBackground(Label1, clRed);
    SetLabelTextColor(Label1, clWhite);

    btnConvert = MakeButton(this, "btnConvert", "Convert", 256, 232);
    btnConvert->setVisible(false);

    // The style of the page, the classic one first; below it, what the
    // modern one changes of the colours chosen.
    GroupBox2 = Place(new QGroupBox(QStringLiteral("Page style"), this), "GroupBox2", 16, 152, 161, 44);
    rdoClassic = Place(new QRadioButton(QStringLiteral("Classic"), GroupBox2), "rdoClassic", 8, 18, 70, 17);
    rdoClassic->setChecked(true);
    rdoModern = Place(new QRadioButton(QStringLiteral("Modern"), GroupBox2), "rdoModern", 80, 18, 73, 17);
    lblContrast = Place(new QLabel(this), "lblContrast", 16, 200, 313, 28);
    lblContrast->setTextFormat(Qt::PlainText);
    lblContrast->setWordWrap(true);
    lblContrast->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* const tabOrder[] = {Button1,      Button2,      rdoColor1,  rdoColor2, rdoLinkColor,
                                 RadioButton1, RadioButton2, rdoClassic, rdoModern, btnConvert};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

// Every handler runs behind the error guard.
void TfrmOptions::ConnectHandlers()
{
    for (const SwatchDesign& design : Swatches) {
        const TColor color = design.color;
        ConnectGuarded(this->*design.member, &LfColorSwatch::mouseDown, this, [color] { SetTargetColor(color); });
    }
    ConnectGuarded(rdoColor1, &QRadioButton::clicked, this, &TfrmOptions::rdoColor1Click);
    ConnectGuarded(rdoColor2, &QRadioButton::clicked, this, &TfrmOptions::rdoColor2Click);
    ConnectGuarded(rdoLinkColor, &QRadioButton::clicked, this, &TfrmOptions::rdoLinkColorClick);
    ConnectGuarded(Button1, &QPushButton::clicked, this, &TfrmOptions::Button1Click);
    ConnectGuarded(Button2, &QPushButton::clicked, this, &TfrmOptions::Button2Click);
    ConnectGuarded(btnConvert, &QPushButton::clicked, this, &TfrmOptions::btnConvertClick);
    ConnectGuarded(rdoClassic, &QRadioButton::toggled, this, &TfrmOptions::rdoClassicToggled);
}

// Every showing starts from the stored settings, with "Color #1" the target.
void TfrmOptions::FormShow()
{
    SetLabelBackground(lblColor1, Color1);
    SetLabelBackground(lblColor2, Color2);
    SetLabelTextColor(lblColor1, LinkColor);
    SetLabelTextColor(lblColor2, LinkColor);
    ColorTarget = 1;
    rdoColor1->setChecked(true);
    (PageStyle == TPageStyle::Modern ? rdoModern : rdoClassic)->setChecked(true);
    ShowContrastNotice();
}

void TfrmOptions::rdoColor1Click() { ColorTarget = 1; }

void TfrmOptions::rdoColor2Click() { ColorTarget = 2; }

void TfrmOptions::rdoLinkColorClick() { ColorTarget = 3; }

// The samples hold the working colours: "OK" stores them and the style for
// this run, and keeps them beside the catalogue for the next runs and
// linkfold-cli build.
// A file that cannot be written is reported; the run keeps the colours.
void TfrmOptions::Button1Click()
{
    Color1 = LabelBackground(lblColor1);
    Color2 = LabelBackground(lblColor2);
    LinkColor = LabelTextColor(lblColor1);
    PageStyle = rdoModern->isChecked() ? TPageStyle::Modern : TPageStyle::Classic;
    SetModalResult(mrCancel);  // the caller does not look at the result
    SavePageSettings();
}

void TfrmOptions::Button2Click() { SetModalResult(mrCancel); }

void TfrmOptions::btnConvertClick() { ConvertDataFiles(); }

void TfrmOptions::rdoClassicToggled() { ShowContrastNotice(); }

void TfrmOptions::ShowContrastNotice()
{
    std::string notice;
    if (rdoModern->isChecked())
        notice = ModernContrastNotice(
            SchemesFor(LabelBackground(lblColor1), LabelBackground(lblColor2), LabelTextColor(lblColor1)));
    lblContrast->setText(QString::fromStdString(notice));
}

// Enter or Return presses the focused button, and nothing else does: the
// buttons are not auto-default, so no button answers Enter for the form.
void TfrmOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && button->isVisible() && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    LfForm::keyPressEvent(event);
}

void SetTargetColor(TColor color)
{
    if (!frmOptions) return;
    switch (ColorTarget) {
    case 1: SetLabelBackground(frmOptions->lblColor1, color); break;
    case 2: SetLabelBackground(frmOptions->lblColor2, color); break;
    case 3:
        SetLabelTextColor(frmOptions->lblColor1, color);
        SetLabelTextColor(frmOptions->lblColor2, color);
        break;
    default: break;  // no target before the first showing
    }
    frmOptions->ShowContrastNotice();
}

}  // namespace linkfold
