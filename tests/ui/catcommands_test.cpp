// The category dialog and the New, Edit and Delete commands of the category
// list, worked through the real buttons of the window and the dialog.
#include <QLabel>
#include <filesystem>
#include <iterator>
#include <limits>

#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "dialogdriver.h"
#include "menupage/menupage.h"

namespace linkfold::test {
namespace {

using Names = std::vector<std::string>;
using CategoryCommandsTest = DialogTest;

// Most properties are read from the hidden dialog; its place on the screen is read during a real
// showing, at the end.
TEST_F(CategoryCommandsTest, TheDialogIsLaidOutAsDesigned)
{
    TfrmCat& d = *frmCat;
    EXPECT_EQ(d.objectName(), "frmCat");
    EXPECT_EQ(d.windowTitle(), "Category");
    EXPECT_FALSE(d.isVisible());  // created hidden
    const struct {
        QWidget* control;
        const char* name;
        QRect geometry;
    } controls[] = {{d.btnOK, "btnOK", {78, 40, 75, 25}},
                    {d.btnCancel, "btnCancel", {166, 40, 75, 25}},
                    {d.edtCat, "edtCat", {8, 8, 305, 21}}};
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(d.btnOK->text(), "OK");
    EXPECT_EQ(d.btnCancel->text(), "Cancel");
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_FALSE(d.btnCancel->isDefault());
    EXPECT_EQ(d.edtCat->maxLength(), 50);
    // The designed text is exactly 50 characters long, so it just fits the maximum length.
    EXPECT_EQ(d.edtCat->text(), "12345678901234567890123456789012345678901234567890");
    // The edit box comes after both buttons in the tab order, yet the dialog opens with the focus
    // in it, as the renaming test checks.
    EXPECT_EQ(d.btnOK->nextInFocusChain(), d.btnCancel);
    EXPECT_EQ(d.btnCancel->nextInFocusChain(), d.edtCat);

    QRect frame;
    // Queued before the click, because the callback runs while the dialog is open, which is when
    // its frame can be measured.
    modal.Expect([&](LfForm& f) {
        frame = f.frameGeometry();
        f.SetModalResult(LfForm::mrCancel);
    });
    window->btnNewCat->click();
    EXPECT_EQ(frame, QRect(209, 187, 327, 104));
}

// Each case loads the same two categories afresh and adds one name, so the expected row depends on
// the sort order alone.
TEST_F(CategoryCommandsTest, NewSelectsTheNewCategoryWhereverItSorts)
{
    const struct {
        const char* name;
        Names listed;
        int selected;
    } cases[] = {
        {"Alpha", {"Alpha", "Beta", "Delta"}, 0},
        {"Charlie", {"Beta", "Charlie", "Delta"}, 1},
        {"zulu", {"Beta", "Delta", "zulu"}, 2},
        {"Beta", {"Beta", "Beta", "Delta"}, 1},        // the later of two equal names
        {"  Gamma", {"  Gamma", "Beta", "Delta"}, 0},  // spaces before a name are kept and sort first
    };
    for (const auto& c : cases) {
        // The highest ID loaded is 7 although the category holding it sorts first, so the new one
        // must get 8, not the number of categories plus one.
        WriteCategories({{4, "Delta"}, {7, "Beta"}});
        WriteEntries({{7, "b1"}, {4, "d1"}});
        NewWindow();
        // The case before was never left: its change is not offered here.
        std::filesystem::remove(RecoveryFile);
        Start();
        NewCategory(c.name);
        EXPECT_EQ(Categories(), c.listed) << c.name;
        EXPECT_EQ(window->lstCategory->ItemIndex(), c.selected) << c.name;
        EXPECT_EQ(window->SelectedCatID(), 8) << c.name;
        EXPECT_EQ(LastCatID, 8);
        EXPECT_EQ(window->Label1->text(), "Categories (3)");
        // Both loaded categories have a link, so an empty link list shows that the selection
        // really moved to the new category.
        EXPECT_EQ(window->Entries->text(), "Entries (0)") << c.name;
        EXPECT_EQ(window->lstEntry->Count(), 0);
        EXPECT_EQ(CheckInvariants(), "") << c.name;
    }
    EXPECT_TRUE(messages.Shown().empty());
}

// No data files are written here, so the run starts with no category, and Edit and Delete have
// nothing to work on.
TEST_F(CategoryCommandsTest, TheFirstNewCategoryEnablesEditAndDelete)
{
    Start();
    EXPECT_FALSE(window->btnEditCat->isEnabled());
    EXPECT_FALSE(window->btnDelCat->isEnabled());
    NewCategory("First");
    EXPECT_TRUE(window->btnEditCat->isEnabled());
    EXPECT_TRUE(window->btnDelCat->isEnabled());
    // The table counts from 1, while the rows of the list count from 0: the first category is slot
    // 1 and row 0.
    EXPECT_EQ(CatTable[1].ID, 1);
    EXPECT_EQ(CatTable[1].UpName.View(), "FIRST");
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(CategoryCommandsTest, AnEmptyNameKeepsTheDialogOpenWithTheFocusInTheField)
{
    Start();
    // Empty, and names of white space alone: spaces, a tab, a no-break
    // space, an ideographic space.
    const char* const blanks[] = {"", "   ", "\t", " \xc2\xa0 ", "\xe3\x80\x80"};
    // Results are gathered while the dialog is open and compared after the click has returned, one
    // element for each blank name.
    std::vector<bool> openAfterRefusal;
    std::vector<QWidget*> focusAfterRefusal;
    // All the refusals happen within one showing of the dialog, which shows that a refusal does
    // not use it up: a good name typed afterwards is still accepted.
    modal.Expect([&](LfForm& f) {
        for (const char* blank : blanks) {
            TypeOver(frmCat->edtCat, QString::fromUtf8(blank));
            Press(frmCat->btnOK);
            openAfterRefusal.push_back(f.isVisible());
            focusAfterRefusal.push_back(f.focusWidget());
        }
        // Clears the ideographic space left from the last round; the key presses would otherwise
        // add "Typed" after it.
        TypeOver(frmCat->edtCat, "");
        QTest::keyClicks(frmCat->edtCat, "Typed");
        QTest::keyClick(frmCat->edtCat, Qt::Key_Return);  // Enter presses OK
    });
    window->btnNewCat->click();
    EXPECT_EQ(openAfterRefusal, std::vector<bool>(std::size(blanks), true));
    EXPECT_EQ(focusAfterRefusal, std::vector<QWidget*>(std::size(blanks), frmCat->edtCat));
    ASSERT_EQ(messages.Shown().size(), std::size(blanks));
    for (const ShownMessage& shown : messages.Shown()) {
        EXPECT_EQ(shown.Kind, MessageKind::Error);
        EXPECT_EQ(shown.Text, "Category name can't be empty!");
    }
    EXPECT_EQ(Categories(), (Names{"Typed"}));
}

TEST_F(CategoryCommandsTest, CancelTheCloseBoxAndEscAddNothing)
{
    WriteCategories({{3, "Kept"}});
    Start();
    // Each way must end the dialog with mrCancel while the field holds a valid name, so that a
    // wrongly accepted name would show up in the list.
    const std::function<void()> ways[] = {
        [] { Press(frmCat->btnCancel); },
        [] { frmCat->close(); },
        [] {
            QTest::keyClick(frmCat->edtCat, Qt::Key_Escape);  // no button answers Esc
            // Pressing Cancel if Esc did nothing keeps the dialog from staying open; the checks
            // below hold whichever of the two closed it.
            if (frmCat->isVisible()) Press(frmCat->btnCancel);
        },
    };
    for (const auto& way : ways) {
        modal.Expect([&](LfForm&) {
            TypeOver(frmCat->edtCat, "Typed");
            way();
        });
        window->btnNewCat->click();
        EXPECT_EQ(modal.Showings().back().Result, LfForm::mrCancel);
        EXPECT_TRUE(modal.Showings().back().EndedByCallback);
        EXPECT_EQ(Categories(), (Names{"Kept"}));
        // A cancelled New uses up no ID: the last one given is still that of "Kept".
        EXPECT_EQ(LastCatID, 3);
        EXPECT_TRUE(DlgCatName.Empty());  // Cancel leaves the buffer alone
    }
}

TEST_F(CategoryCommandsTest, TheTwentiethNewDisablesNewForTheRestOfTheRun)
{
    Start();
    for (int i = 1; i <= MaxCats; ++i) {
        EXPECT_TRUE(window->btnNewCat->isEnabled()) << i;
        // The number is padded to two digits, so 1 gives "C01" and 20 gives "C20", and the order
        // by name is the order of creation.
        NewCategory(QString("C%1").arg(i, 2, 10, QChar('0')));
    }
    EXPECT_EQ(CatCount, 20);
    EXPECT_FALSE(window->btnNewCat->isEnabled());
    EXPECT_EQ(window->Label1->text(), "Categories (20)");
    window->btnDelCat->click();  // the seam answers OK
    EXPECT_EQ(CatCount, 19);
    // A slot is free again at 19 categories, but the button stays disabled. A full table loaded
    // from a file behaves differently: there New stays enabled and refuses with a message.
    EXPECT_FALSE(window->btnNewCat->isEnabled());
    EXPECT_EQ(CheckInvariants(), "");
    EXPECT_EQ(modal.PendingCallbacks(), 0u);
}

// Refused before the dialog opens, and nothing is written.
TEST_F(CategoryCommandsTest, NewIsRefusedWhenNoSlotOrNoIDIsLeft)
{
    std::vector<std::pair<int, std::string>> twenty;
    // Puts a C before the number, so 1 becomes "C1".
    for (int i = 1; i <= MaxCats; ++i) twenty.emplace_back(i, std::to_string(i).insert(0, 1, 'C'));
    // The two limits are separate: the first file fills the 20 slots with low IDs, the second
    // fills two slots but already uses the largest 32-bit ID, after which adding one would
    // overflow.
    const struct {
        const char* why;
        std::vector<std::pair<int, std::string>> file;
        const char* says;
    } cases[] = {
        {"20 loaded", twenty, "already holds 20 categories"},
        {"highest ID loaded",
         {{std::numeric_limits<std::int32_t>::max(), "Last"}, {1, "First"}},
         "highest one there is (2147483647)"},
    };
    for (const auto& c : cases) {
        WriteCategories(c.file);
        NewWindow();
        Start();
        // Drops anything said while loading, so that the single message counted below is the
        // refusal.
        messages.Forget();
        const std::int32_t count = CatCount, lastID = LastCatID;
        // The button must be enabled here, or the click would do nothing and the refusal would go
        // untested.
        ASSERT_TRUE(window->btnNewCat->isEnabled()) << c.why;
        window->btnNewCat->click();
        // No callback was queued for this click, so the refusal has to come before the dialog is
        // shown.
        EXPECT_TRUE(modal.Showings().empty()) << c.why << ": the dialog opened";
        ASSERT_EQ(messages.Shown().size(), 1u) << c.why;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_TRUE(messages.Shown()[0].Text.contains(c.says)) << messages.Shown()[0].Text.toStdString();
        EXPECT_EQ(CatCount, count);
        EXPECT_EQ(LastCatID, lastID);
        EXPECT_EQ(CheckInvariants(), "") << c.why;
    }
}

TEST_F(CategoryCommandsTest, RenamingKeepsTheLinksAndSelectsTheFirstCategory)
{
    WriteCategories({{1, "Alpha"}, {2, "Beta"}});
    WriteEntries({{2, "b1"}, {2, "b2"}, {1, "a1"}});
    Start();
    ClickItem(window->lstCategory, 1);
    QString shown;
    QWidget* focus = nullptr;
    modal.Expect([&](LfForm& f) {
        shown = frmCat->edtCat->text();
        focus = f.focusWidget();
        // The lower-case name is chosen to test the order: compared in capitals, AARDVARK comes
        // before ALPHA, while by plain character codes "a" (97) would come after "A" (65).
        TypeOver(frmCat->edtCat, "aardvark");
        Press(frmCat->btnOK);
    });
    window->btnEditCat->click();
    EXPECT_EQ(shown, "Beta");
    EXPECT_EQ(focus, frmCat->edtCat);
    EXPECT_EQ(Categories(), (Names{"aardvark", "Alpha"}));
    // The renamed category sorts first, so here the first row and the edited category are the
    // same; the Cancel test below tells the two apart.
    EXPECT_EQ(window->lstCategory->ItemIndex(), 0);
    EXPECT_EQ(window->SelectedCatID(), 2);  // the same category, renamed
    EXPECT_EQ(Links(), (Names{"b1", "b2"}));
    EXPECT_EQ(CatTable[1].UpName.View(), "AARDVARK");
    // The links refer to the category by its ID, 2, so the count of two has to move with it from
    // slot 2 to slot 1.
    EXPECT_EQ(CatTable[1].NumEntries, 2);
    EXPECT_EQ(CheckInvariants(), "");
}

// Row 1 is selected beforehand so that the jump to row 0 can be seen even though nothing was
// renamed.
TEST_F(CategoryCommandsTest, EditThenCancelChangesNoNameButSelectsTheFirstCategory)
{
    WriteCategories({{1, "Alpha"}, {2, "Beta"}});
    WriteEntries({{2, "b1"}, {1, "a1"}});
    Start();
    ClickItem(window->lstCategory, 1);
    EXPECT_EQ(Links(), (Names{"b1"}));
    modal.Expect([](LfForm&) {
        TypeOver(frmCat->edtCat, "Changed");
        Press(frmCat->btnCancel);
    });
    window->btnEditCat->click();
    EXPECT_EQ(Categories(), (Names{"Alpha", "Beta"}));
    EXPECT_EQ(window->lstCategory->ItemIndex(), 0);
    // The link list must follow the selection: it showed b1 for "Beta" and now shows a1 for
    // "Alpha".
    EXPECT_EQ(Links(), (Names{"a1"}));
    EXPECT_EQ(DlgCatName.View(), "Beta");  // Cancel left the buffer as filled
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(CategoryCommandsTest, EditAndDeleteWithNoCategorySelectedChangeNothing)
{
    WriteCategories({{1, "Alpha"}});
    WriteEntries({{1, "a1"}});
    Start();
    for (QPushButton* button : {window->btnEditCat, window->btnDelCat}) {
        messages.Forget();
        // Clearing the selection this way leaves both buttons enabled, so the commands themselves
        // must notice that there is nothing to work on. It is repeated for each button, as is the
        // emptying of the message list.
        window->lstCategory->SetItemIndex(-1);
        button->click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_EQ(messages.Shown()[0].Text, "No category selected!");
        EXPECT_EQ(CatCount, 1);
        EXPECT_FALSE(EntTable[1].Deleted);
    }
    EXPECT_TRUE(modal.Showings().empty());
}

TEST_F(CategoryCommandsTest, DeleteRemovesTheSelectedCategoryAndMarksItsLinks)
{
    // leftIDs is needed beside the names: with two categories called "Same", only the IDs 1 and 3
    // prove that the second one, ID 2, was removed.
    const struct {
        const char* why;
        std::vector<std::pair<int, std::string>> categories;
        int row;
        const char* asked;
        Names left;
        std::vector<std::int32_t> leftIDs;
        Names firstLinks;
    } cases[] = {
        {"the only one", {{1, "Solo"}}, 0, "Solo", {}, {}, {}},
        {"one in the middle", {{1, "A"}, {2, "B"}, {3, "C"}}, 1, "B", {"A", "C"}, {1, 3}, {"a1", "a2"}},
        {"the later of two equal names",
         {{1, "Same"}, {2, "Same"}, {3, "Z"}},
         1,
         "Same",
         {"Same", "Z"},
         {1, 3},
         {"a1", "a2"}},
        {"the first", {{1, "A"}, {2, "B"}}, 0, "A", {"B"}, {2}, {"b1"}},
    };
    for (const auto& c : cases) {
        WriteCategories(c.categories);
        // The same links serve every case, so in the shorter ones some links belong to no
        // category; c1 with ID 3 must stay unmarked when "Solo" goes.
        WriteEntries({{1, "a1"}, {2, "b1"}, {1, "a2"}, {3, "c1"}});
        NewWindow();
        Start();
        messages.Forget();
        window->lstCategory->SetItemIndex(c.row);
        // Read before the click, because the deletion moves the selection to the first row and the
        // ID would then be another category's.
        const std::int32_t id = window->SelectedCatID();
        const std::int32_t entries = EntCount;
        window->btnDelCat->click();

        ASSERT_EQ(messages.Shown().size(), 1u) << c.why;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Confirm);
        EXPECT_EQ(messages.Shown()[0].Text,
                  QString("Are you sure you want to delete all entries for %1?").arg(c.asked));
        EXPECT_EQ(Categories(), c.left) << c.why;
        std::vector<std::int32_t> ids;
        for (int i = 1; i <= CatCount; ++i) ids.push_back(CatTable[i].ID);
        EXPECT_EQ(ids, c.leftIDs) << c.why;
        // Checks both directions: links of the deleted category are marked, and the others are
        // not. For "B" in the middle, b1 alone is marked.
        for (int i = 1; i <= EntCount; ++i) EXPECT_EQ(EntTable[i].Deleted, EntTable[i].CatID == id) << c.why;
        // Deleted links keep their places in the table, so the count does not fall.
        EXPECT_EQ(EntCount, entries);
        // Row 0 is selected after a deletion whatever row was deleted, or -1 when the list is
        // empty.
        EXPECT_EQ(window->lstCategory->ItemIndex(), c.left.empty() ? -1 : 0);
        EXPECT_EQ(Links(), c.firstLinks) << c.why;
        EXPECT_EQ(window->Label1->text(), QString("Categories (%1)").arg(c.left.size()));
        EXPECT_EQ(window->Entries->text(), QString("Entries (%1)").arg(c.firstLinks.size()));
        EXPECT_EQ(window->btnEditCat->isEnabled(), !c.left.empty()) << c.why;
        EXPECT_EQ(window->btnDelCat->isEnabled(), !c.left.empty()) << c.why;
        EXPECT_TRUE(window->btnNewCat->isEnabled());
        EXPECT_EQ(CheckInvariants(), "") << c.why;
    }
}

// A data file can give two categories one ID; deleting one deletes the links
// of both, and the other is left with a count of none.
TEST_F(CategoryCommandsTest, DeletingOneOfTwoCategoriesWithOneIDLeavesTheOtherWithNoLinks)
{
    WriteCategories({{5, "A"}, {5, "B"}, {6, "C"}});
    WriteEntries({{5, "x1"}, {5, "x2"}, {6, "c1"}});
    Start();
    // Two categories sharing an ID are a valid state after loading, so the invariants must hold
    // before the deletion as well as after it.
    ASSERT_EQ(CheckInvariants(), "");
    window->btnDelCat->click();  // "A", selected at start
    EXPECT_EQ(Categories(), (Names{"B", "C"}));
    // Both x1 and x2 carry ID 5 and were marked with "A"; a count still at 2 for "B" would
    // disagree with the table.
    EXPECT_EQ(CatTable[1].NumEntries, 0);
    EXPECT_EQ(CheckInvariants(), "");
    ClickItem(window->lstCategory, 0);
    EXPECT_EQ(Links(), Names{});

    messages.Forget();
    window->btnBuild->click();
    // "B" is now a category without links, which the build reports with one notice while still
    // writing the page.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text, EmptyCategoryNotice);
    const std::string page = ReadBytes("menu.htm");
    EXPECT_NE(page.find("c1"), std::string::npos);
    EXPECT_EQ(page.find("x1"), std::string::npos);
}

TEST_F(CategoryCommandsTest, NamesInAnyScriptAreStoredAndOnlyInvisibleOnesWithoutAFormRefused)
{
    Start();
    // The references are decimal code points: omega is U+03A9, 937, and the smiling face is
    // U+1F600, 128512, written as one reference although it takes two 16-bit units in the typed
    // text.
    const struct {
        QString typed;
        const char* stored;  // Windows-1252 bytes with references; null when refused
        const char* refusedCharacter;
    } cases[] = {
        {QString::fromUtf8("\xe2\x82\xac uro"), "\x80 uro", nullptr},  // the euro sign is in the set
        {QString::fromUtf8("Caf\xc3\xa9"), "Caf\xe9", nullptr},
        {QString::fromUtf8("Greek \xce\xa9"), "Greek &#937;", nullptr},                 // omega
        {QString::fromUtf8("Smile \xf0\x9f\x98\x80 x"), "Smile &#128512; x", nullptr},  // outside the 16-bit range
        {QStringLiteral("NEL ") + QChar(char16_t(0x85)) + "x", nullptr, "0085"},        // a control character
        {QStringLiteral("half ") + QChar(char16_t(0xD83D)), nullptr, "D83D"},           // half a surrogate pair
    };
    for (const auto& c : cases) {
        messages.Forget();
        // One window serves all the cases and accepted names pile up, so each case is measured
        // against the count just before it.
        const std::int32_t before = CatCount;
        QWidget* focus = nullptr;
        modal.Expect([&](LfForm& f) {
            TypeOver(frmCat->edtCat, c.typed);
            Press(frmCat->btnOK);
            // Read straight after OK and before Cancel is pressed, since pressing Cancel moves the
            // focus to that button.
            focus = f.focusWidget();
            // A refused name leaves the dialog open, and the callback must then end it; an
            // accepted name has already closed it.
            if (f.isVisible()) Press(frmCat->btnCancel);
        });
        window->btnNewCat->click();
        if (c.stored) {
            EXPECT_TRUE(messages.Shown().empty()) << c.stored;
            ASSERT_EQ(CatCount, before + 1);
            // The new category is selected, so its row plus 1 is its slot in the table.
            EXPECT_EQ(CatTable[window->lstCategory->ItemIndex() + 1].Name.View(), c.stored);
            // The list must show the typed characters, not the stored form: the row reads as the
            // omega itself and not as &#937;.
            EXPECT_EQ(window->lstCategory->ItemText(window->lstCategory->ItemIndex()), c.typed);
            continue;
        }
        EXPECT_EQ(CatCount, before);
        EXPECT_EQ(focus, frmCat->edtCat);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_EQ(messages.Shown()[0].Text, QStringLiteral("The category name cannot hold the invisible character "
                                                           "U+%1. Please type it without that character.")
                                                .arg(QString::fromLatin1(c.refusedCharacter)));
    }
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(CategoryCommandsTest, ANameIsCutToFiftyCharactersAsItIsTyped)
{
    Start();
    // The maximum length cuts the 60 typed characters to 50, and each takes one byte, E9, in
    // Windows-1252, so 50 bytes are stored.
    NewCategory(QString(60, QChar(0xE9)));
    EXPECT_EQ(CatTable[1].Name.View(), std::string(50, '\xe9'));
    EXPECT_EQ(CheckInvariants(), "");
}

// IDs of categories left out for lack of room, and of links whose category
// is gone, are never handed out again: the new category gets none of their links.
TEST_F(CategoryCommandsTest, ANewCategoryTakesAnIDAboveEveryIDInTheDataFiles)
{
    std::vector<std::pair<int, std::string>> categories;
    // Adding 100 gives names from "Cat 101" to "Cat 125", all of three digits, so that sorting by
    // name keeps the order of the IDs. With 20 slots, five of the 25 categories are left out.
    for (int id = 1; id <= 25; ++id) categories.push_back({id, "Cat " + std::to_string(100 + id)});
    WriteCategories(categories);
    // One link belongs to category 23, which did not fit, and one to 40, which no category has; 40
    // is the highest ID in either file.
    WriteEntries({{23, "left-out category"}, {40, "no category"}, {1, "first"}});
    Start();
    ASSERT_EQ(CatCount, MaxCats);
    ASSERT_EQ(Categories().front(), "Cat 101");
    // The first row, "Cat 101" with ID 1, is the one deleted.
    window->btnDelCat->click();  // room for one more; the question is answered OK
    ASSERT_EQ(CatCount, MaxCats - 1);

    NewCategory("Fresh");
    ASSERT_EQ(CatCount, MaxCats);
    EXPECT_EQ(ToCatalogueText(window->lstCategory->ItemText(window->lstCategory->ItemIndex())), "Fresh");
    const std::int32_t id = window->SelectedCatID();
    // Counting on from the 20 loaded categories would give 21, which a left-out category holds,
    // and counting on from the category file would give 26, from which later ones would reach 40.
    EXPECT_GT(id, 40);
    // "Fresh" sorts after every "Cat" name, so it must be in the last slot.
    EXPECT_EQ(CatTable[CatCount].ID, id);
    EXPECT_EQ(CatTable[CatCount].NumEntries, 0);
    // Had the new category been given 23 or 40, it would show a link that was never its own.
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(window->Entries->text(), "Entries (0)");
    EXPECT_EQ(CheckInvariants(), "");
}

}  // namespace
}  // namespace linkfold::test
