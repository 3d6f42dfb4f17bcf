// Every caption of every window whole: each label, button, check box, radio
// button and group box title fits the place its style draws it in, measured
// with the font's own metrics, and no control laid over it hides any of it.
// The main window carries its longest captions: 20 categories, 400 links.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include "ui/platform/formfont.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// Where a control's caption is drawn, in the control's own coordinates, and
// the area the style gives it; empty when the control shows no caption.
struct Caption {
    QString text;
    QRect area;
    QRect drawn;
};

QRect TextRect(const QWidget& control, const QRect& area, int alignment, const QString& text)
{
    return control.style()->itemTextRect(control.fontMetrics(), area, alignment, control.isEnabled(), text);
}

Caption CaptionOf(QWidget& control)
{
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        const QRect area = label->contentsRect();
        return {label->text(), area, TextRect(control, area, int(label->alignment()), label->text())};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (qobject_cast<QCheckBox*>(button)) {
            contents = QStyle::SE_CheckBoxContents;
            alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        } else if (qobject_cast<QRadioButton*>(button)) {
            contents = QStyle::SE_RadioButtonContents;
            alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
            if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        const QRect area = button->style()->subElementRect(contents, &option, button);
        return {button->text(), area, TextRect(control, area, alignment, button->text())};
    }
    if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return {group->title(), group->rect(), TextRect(control, label, Qt::AlignCenter, group->title())};
    }
    return {};
}

// What is wrong with the captions of window and its children, one line each.
QStringList CutCaptionList(QWidget& window)
{
    QStringList problems;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const Caption caption = CaptionOf(*control);
        if (caption.text.isEmpty()) continue;
        const QString name = control->objectName() + " \"" + caption.text + "\"";
        if (!caption.area.contains(caption.drawn) || !control->rect().contains(caption.drawn))
            problems << QStringLiteral("%1 needs %2 x %3 pixels, has %4 x %5")
                            .arg(name)
                            .arg(caption.drawn.width())
                            .arg(caption.drawn.height())
                            .arg(caption.area.width())
                            .arg(caption.area.height());
        // A control created later is drawn over this one where they meet.
        QWidget* parent = control->parentWidget();
        const QRect drawn = caption.drawn.translated(control->pos());
        const QObjectList siblings = parent->children();
        for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
            auto* above = qobject_cast<QWidget*>(siblings[i]);
            if (above && !above->isHidden() && above->geometry().intersects(drawn))
                problems << name + " is partly under " + above->objectName();
        }
    }
    return problems;
}

std::string CutCaptions(QWidget& window) { return CutCaptionList(window).join('\n').toStdString(); }

class TextFitTest : public MainWindowTest {};

TEST_F(TextFitTest, TheWindowsUseTheFontTheSetupInstalls)
{
    EXPECT_EQ(QFontInfo(FormFont()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(TitleSampleFont()).family(), "Liberation Sans");
}

TEST_F(TextFitTest, NoCaptionIsCutAtTheLargestCounts)
{
    std::vector<std::pair<int, std::string>> categories, links;
    for (int id = 1; id <= 20; ++id) categories.emplace_back(id, "Category " + std::to_string(100 + id));
    for (int n = 0; n < 400; ++n) links.emplace_back(1, "Link " + std::to_string(1000 + n));
    WriteCategories(categories);
    WriteEntries(links);
    Start();
    ASSERT_EQ(window->Label1->text(), "Categories (20)");
    ASSERT_EQ(window->Entries->text(), "Entries (400)");

    QWidget* const windows[] = {window.get(), categoryDialog.get(), entryDialog.get(), options.get()};
    for (QWidget* w : windows) EXPECT_EQ(CutCaptions(*w), "") << w->objectName().toStdString();
}

// The check itself: a caption one pixel too wide, or under a later control, is found.
TEST_F(TextFitTest, TheCheckFindsACutOrCoveredCaption)
{
    QWidget parent;
    parent.setFont(FormFont());
    auto* label = new QLabel("Entries (400)", &parent);
    label->setObjectName("label");
    label->setGeometry(0, 0, label->fontMetrics().horizontalAdvance(label->text()), 20);
    EXPECT_EQ(CutCaptions(parent), "");
    label->resize(label->width() - 1, 20);
    EXPECT_EQ(CutCaptionList(parent).size(), 1);
    label->resize(label->width() + 1, 20);
    auto* button = new QPushButton("Build Menu", &parent);
    button->setObjectName("button");
    button->setGeometry(label->width() - 2, 0, 75, 25);
    EXPECT_EQ(CutCaptions(parent), "label \"Entries (400)\" is partly under button");
    button->setGeometry(100, 0, button->fontMetrics().horizontalAdvance(button->text()), 25);
    EXPECT_EQ(CutCaptionList(parent).size(), 1);  // the frame takes its share
}

}  // namespace
}  // namespace linkfold::test
