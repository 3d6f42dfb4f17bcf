// The list box: the program's selection never raises clicked; a person's
// mouse and keyboard choices always do.
#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

#include "ui/platform/formfont.h"
#include "ui/platform/listbox.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

// Drives one list box of eight one-letter items, rows 0 to 7, built afresh for each test. Tests
// change the selection either through the program's calls or through simulated mouse and key
// events, then compare ItemIndex with the number of clicked signals a spy has counted. A spy
// counts only from its construction, so where a test needs a starting selection it is made first.
// The text test at the end uses a list of its own.
class ListBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        list.setGeometry(0, 0, 200, 60);  // shorter than its items: paging scrolls
        for (const char* text : {"a", "b", "c", "d", "e", "f", "g", "h"}) list.Append(QString::fromLatin1(text));
        list.show();
    }
    void ClickItem(int row)
    {
        // visualItemRect is in viewport coordinates, so a row scrolled out of view must be brought
        // in first or its centre would lie outside the viewport.
        list.scrollToItem(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }
    LfListBox list;
};

TEST_F(ListBoxTest, NothingIsSelectedUntilTheProgramSelects)
{
    EXPECT_EQ(list.ItemIndex(), -1);
    QSignalSpy clicks(&list, &LfListBox::clicked);
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(list.ItemText(2), "c");
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ListBoxTest, SelectingAPositionWithoutAnItemLeavesNoneSelected)
{
    // Position 8 is the first past the end. Row 3 is selected again each round so that -1 must
    // come from the call under test, not from the round before.
    for (int position : {8, 100, -1}) {
        list.SetItemIndex(3);
        list.SetItemIndex(position);
        EXPECT_EQ(list.ItemIndex(), -1) << position;
    }
}

TEST_F(ListBoxTest, ReadingAPositionWithoutAnItemThrows)
{
    for (int position : {-1, 8}) EXPECT_THROW(list.ItemText(position), std::out_of_range) << position;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_THROW(list.ItemText(0), std::out_of_range);
}

TEST_F(ListBoxTest, AMouseClickSelectsAndRaisesClickedOnce)
{
    list.SetItemIndex(0);
    QSignalSpy clicks(&list, &LfListBox::clicked);
    // -2 is neither a row nor the -1 of an empty selection, so it would show that the handler
    // never ran.
    int indexSeen = -2;
    // Reading the index inside the handler checks that the new selection is already in place when
    // clicked is raised.
    QObject::connect(&list, &LfListBox::clicked, [&] { indexSeen = list.ItemIndex(); });
    ClickItem(3);
    EXPECT_EQ(list.ItemIndex(), 3);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(indexSeen, 3);
}

TEST_F(ListBoxTest, ControlClickCannotLeaveTheListWithoutASelection)
{
    list.SetItemIndex(1);
    QSignalSpy clicks(&list, &LfListBox::clicked);
    // In Qt's plain single selection mode, a control-click on the selected item deselects it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ListBoxTest, NavigationKeysSelectAndRaiseClicked)
{
    struct Case {
        int from;
        Qt::Key key;
        // -1 marks the page keys, whose landing row depends on the row height and so on font and
        // style.
        int to;
    };
    const Case cases[] = {
        {2, Qt::Key_Down, 3}, {2, Qt::Key_Up, 1},        {2, Qt::Key_End, 7},
        {5, Qt::Key_Home, 0}, {0, Qt::Key_PageDown, -1}, {7, Qt::Key_PageUp, -1},
    };
    for (const Case& c : cases) {
        list.setFocus();
        list.SetItemIndex(c.from);
        QSignalSpy clicks(&list, &LfListBox::clicked);
        QTest::keyClick(&list, c.key);
        if (c.to >= 0)
            EXPECT_EQ(list.ItemIndex(), c.to) << c.key;
        else  // a page away, wherever the page ends
            EXPECT_NE(list.ItemIndex(), c.from) << c.key;
        EXPECT_EQ(clicks.count(), 1) << c.key;
    }
}

TEST_F(ListBoxTest, AKeyThatMovesNothingRaisesNothing)
{
    list.setFocus();
    list.SetItemIndex(0);
    // One spy covers both keys, since row 0 leaves neither Up nor Home anywhere to go.
    QSignalSpy clicks(&list, &LfListBox::clicked);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ListBoxTest, TheProgramsChangesNeverRaiseClicked)
{
    QSignalSpy clicks(&list, &LfListBox::clicked);
    list.SetItemIndex(4);
    // Row 4 is still selected here, so this also covers losing the selection along with its item.
    list.Clear();
    list.Append("x");
    list.SetItemIndex(0);
    list.SetItemIndex(-1);
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
}  // namespace linkfold::test

namespace linkfold::test {
namespace {

// The width the list lays out for text: the characters as typed take their
// own room, tags and entities included.
int LaidOutWidth(LfListBox& list, const QString& text)
{
    list.Clear();
    list.Append(text);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    // The hint must use the same font as the caller's metrics, or the two widths could not be
    // compared.
    option.font = list.font();
    return list.itemDelegate()->sizeHint(option, list.model()->index(0, 0)).width();
}

TEST(ListBoxTextTest, NamesShowAsTypedNeverAsMarkup)
{
    LfListBox list;
    list.setFont(FormFont());
    const QFontMetrics metrics(list.font());
    const struct {
        QString name;
        QString plain;  // a name of the same letters without markup
    } cases[] = {{"<b>News</b>", "News"}, {"a &lt; b", "a < b"}, {"<i>x</i> &amp; y", "x & y"}};
    for (const auto& c : cases) {
        // Subtracting cancels the padding common to both hints. Either call may run first, as each
        // refills the list.
        const int extra = LaidOutWidth(list, c.name) - LaidOutWidth(list, c.plain);
        // Within a pixel of rounding: markup read as such would take no room at all.
        EXPECT_NEAR(extra, metrics.horizontalAdvance(c.name) - metrics.horizontalAdvance(c.plain), 1)
            << c.name.toStdString();
        // Guards the comparison above against a font so narrow that an extra near zero would pass.
        EXPECT_GT(extra, 5) << c.name.toStdString();
        list.Clear();
        list.Append(c.name);
        EXPECT_EQ(list.ItemText(0), c.name);
        EXPECT_EQ(list.item(0)->data(Qt::DisplayRole).toString(), c.name);
    }
}

}  // namespace
}  // namespace linkfold::test
