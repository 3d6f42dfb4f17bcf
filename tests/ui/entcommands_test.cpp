// The link dialog and the New, Edit and Delete commands of the link list,
// worked through the real buttons of the window and the dialog.
#include <QLabel>

#include "catalogue/tables.h"
#include "dialogdriver.h"

namespace linkfold::test {
namespace {

using Names = std::vector<std::string>;

// Starts the window on data files written beforehand, then drives the link commands through real
// clicks. WriteCategories and WriteEntries have to run before Start(), which reads what they
// wrote. The tests then compare three things: the list on screen, the 1-based tables EntTable and
// CatTable, and the counts kept beside them, with CheckInvariants() returning an empty string when
// all of these agree.
class EntryCommandsTest : public DialogTest {
protected:
    // Two categories, the first in sort order selected, with links a1, a2.
    void StartOnSample()
    {
        // The links are written out of name order on purpose, so list position and table slot
        // differ: a2 is in slot 1, n1 in slot 2 and a1 in slot 3, while the list for Art shows a1
        // first and a2 second.
        WriteCategories({{1, "Art"}, {2, "News"}});
        WriteEntries({{1, "a2"}, {2, "n1"}, {1, "a1"}});
        Start();
        // Drops whatever was reported during start, so that a test can expect exactly one message
        // from the command it runs.
        messages.Forget();
    }
};

TEST_F(EntryCommandsTest, TheDialogIsLaidOutAsDesigned)
{
    // The dialog is examined before Start(), so it must already exist, still hidden, when the test
    // body begins.
    Tfrment& d = *frment;
    EXPECT_EQ(d.objectName(), "frment");
    EXPECT_EQ(d.windowTitle(), "Category Entry");
    EXPECT_FALSE(d.isVisible());
    const struct {
        QWidget* control;
        const char* name;
        QRect geometry;
    } controls[] = {{d.Label1, "Label1", {16, 16, 31, 13}}, {d.Label2, "Label2", {16, 48, 22, 13}},
                    {d.edtEnt, "edtEnt", {48, 8, 313, 21}}, {d.edtURL, "edtURL", {48, 40, 433, 21}},
                    {d.btnOK, "btnOK", {167, 72, 75, 25}},  {d.btnCancel, "btnCancel", {247, 72, 75, 25}}};
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(d.Label1->text(), "Entry:");
    EXPECT_EQ(d.Label2->text(), "URL");
    EXPECT_EQ(d.btnOK->text(), "OK");
    EXPECT_EQ(d.btnCancel->text(), "Cancel");
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_EQ(d.edtEnt->maxLength(), 50);
    EXPECT_EQ(d.edtURL->maxLength(), 255);
    // The focus chain is the Tab order: name, address, OK, Cancel.
    EXPECT_EQ(d.edtEnt->nextInFocusChain(), d.edtURL);
    EXPECT_EQ(d.edtURL->nextInFocusChain(), d.btnOK);
    EXPECT_EQ(d.btnOK->nextInFocusChain(), d.btnCancel);

    StartOnSample();
    QRect frame;
    QWidget* focus = nullptr;
    bool openAfterEscape = false;
    // The callback must be queued before the click below, because click() does not return until
    // the dialog is closed. The frame, the focus and the effect of Escape can be read only while
    // the dialog is showing, so they are copied to locals here and checked afterwards.
    modal.Expect([&](LfForm& f) {
        frame = f.frameGeometry();
        focus = f.focusWidget();
        QTest::keyClick(frment->edtURL, Qt::Key_Escape);
        openAfterEscape = f.isVisible();
        f.close();  // the close box
    });
    window->btnNewEnt->click();
    EXPECT_EQ(frame, QRect(109, 195, 497, 127));
    EXPECT_EQ(focus, frment->edtEnt);
    EXPECT_TRUE(openAfterEscape);
    // Closing by the close box counts as Cancel, so the three links of the sample are still all
    // there is.
    EXPECT_EQ(modal.Showings().back().Result, LfForm::mrCancel);
    EXPECT_EQ(EntCount, 3);
}

// The checks run in their order and stop at the first refusal, which leaves
// the dialog open with the focus on the field at fault.
TEST_F(EntryCommandsTest, TheDialogChecksNameThenAddressThenCharacters)
{
    StartOnSample();
    const QString empty = "Category name can't be empty!";
    const QString noURL = "URL can't be empty!";
    const QString scheme = "Linkfold inserts the \"http://\" for you!";
    const struct {
        const char* name;
        const char* url;
        QString refusal;  // empty when accepted
        const char* field;
    } cases[] = {
        {"", "", empty, "edtEnt"},
        {"", "example.org", empty, "edtEnt"},
        {"n", "", noURL, "edtURL"},
        {"n", "http://example.org", scheme, "edtURL"},
        {"n", "a.com/?u=http://b", {}, nullptr},
        {"\xce\xa9", "http://example.org", scheme, "edtURL"},
        {"n", "HTTP://x", scheme, "edtURL"},
        {"n", "https://x", {}, nullptr},
        {"n", "ftp://x", "Only web addresses can be kept", "edtURL"},
        {"n", " ", noURL, "edtURL"},
        // A name of white space alone is as empty as none.
        {" ", " ", empty, "edtEnt"},
        {" ", "x", empty, "edtEnt"},
        {"\t\xc2\xa0\xe3\x80\x80", "x", empty, "edtEnt"},
        {" n ", "x", {}, nullptr},
        {"Greek \xce\xa9", "example.org", {}, nullptr},
        {"n", "example.org/\xf0\x9f\x98\x80", {}, nullptr},
        {"NEL \xc2\x85", "example.org", "The entry name cannot hold the invisible character U+0085", "edtEnt"},
        {"n", "example.org/\xc2\x85", "The URL cannot hold the invisible character U+0085", "edtURL"},
        {"\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9", "example.org",
         "The entry name is too long: only its first 8 characters fit", "edtEnt"},
        {"Caf\xc3\xa9 \xe2\x82\xac",
         "b\xc3\xbc"
         "cher.example/\xe2\x82\xac",
         {},
         nullptr},
    };
    for (const auto& c : cases) {
        messages.Forget();
        const std::int32_t before = EntCount;
        QString focus;
        // Takes the name of the field that has the focus after a refusal, which is compared with
        // the field column below.
        modal.Expect(TypeLinkOrCancel(QString::fromUtf8(c.name), QString::fromUtf8(c.url), &focus));
        window->btnNewEnt->click();
        const std::string label = std::string(c.name) + " | " + c.url;
        // A default-constructed refusal marks a case that must be accepted: no message, one more
        // link, and both texts stored in their catalogue form. The table is 1-based, so
        // EntTable[EntCount] is the link just added.
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(messages.Shown().empty()) << label;
            ASSERT_EQ(EntCount, before + 1) << label;
            EXPECT_EQ(EntTable[EntCount].Name.View(), ToCatalogueText(QString::fromUtf8(c.name))) << label;
            EXPECT_EQ(EntTable[EntCount].URL.View(), ToCatalogueText(QString::fromUtf8(c.url))) << label;
            continue;
        }
        EXPECT_EQ(EntCount, before) << label;
        EXPECT_EQ(focus, c.field) << label;
        ASSERT_EQ(messages.Shown().size(), 1u) << label;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        // Compared by its beginning, since the table may hold just the first part of a message.
        // The name of nine Ω is well within the 50 characters the field lets through, yet it is
        // refused: what has to fit is the stored text, which is longer than the typed one for such
        // letters.
        EXPECT_TRUE(messages.Shown()[0].Text.startsWith(c.refusal)) << messages.Shown()[0].Text.toStdString();
    }
    // The last case was accepted, so its link is the newest one. It proves the stored bytes are
    // Windows-1252, one per character: ü is FC and € is 80. The literal is split because the "c"
    // of "cher" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(EntTable[EntCount].URL.View(), "b\xfc"
                                             "cher.example/\x80");
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(EntryCommandsTest, ANewLinkIsListedSelectedInItsCategory)
{
    WriteCategories({{1, "Art"}, {2, "Empty"}});
    WriteEntries({{1, "a1"}});
    Start();
    ClickItem(window->lstCategory, 1);
    EXPECT_EQ(window->Entries->text(), "Entries (0)");
    // Starts from a value the dialog would not show, so the checks for empty fields cannot pass
    // merely because the callback never ran.
    QString nameShown = "unset", urlShown = "unset";
    modal.Expect([&](LfForm& f) {
        nameShown = frment->edtEnt->text();
        urlShown = frment->edtURL->text();
        TypeOver(frment->edtEnt, "first");
        TypeOver(frment->edtURL, "first.example");
        // The key goes to the form and not to the button, so this depends on OK being the default
        // button.
        QTest::keyClick(&f, Qt::Key_Return);  // Enter presses OK
    });
    window->btnNewEnt->click();
    EXPECT_EQ(nameShown, "");  // the dialog opens empty
    EXPECT_EQ(urlShown, "");
    EXPECT_EQ(Links(), (Names{"first"}));
    EXPECT_EQ(window->lstEntry->ItemIndex(), 0);
    EXPECT_EQ(window->Entries->text(), "Entries (1)");
    EXPECT_TRUE(window->btnEditEnt->isEnabled());
    EXPECT_TRUE(window->btnDelEnt->isEnabled());
    // The file's one link has slot 1, so the new one takes slot 2. Its CatID is 2 because row 1,
    // "Empty", was selected, and its upper-case name is filled in along with the name.
    const TEntry& added = EntTable[2];
    EXPECT_EQ(added.CatID, 2);
    EXPECT_EQ(added.Slot, 2);
    EXPECT_FALSE(added.Deleted);
    EXPECT_EQ(added.UpName.View(), "FIRST");
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CheckInvariants(), "");
}

// Of two categories with one name, the one at the selected position gets the
// link and its count, and loses them again on Delete.
TEST_F(EntryCommandsTest, LinksGoToTheCategoryAtTheSelectedPosition)
{
    // Equal names make a lookup by name ambiguous; only the row tells the two apart. Here row 0 is
    // ID 1 and row 1 is ID 2, so row + 1 serves below both as the expected CatID and as the index
    // into CatTable.
    WriteCategories({{1, "Same"}, {2, "Same"}});
    Start();
    for (int row : {0, 1}) {
        ClickItem(window->lstCategory, row);
        NewLink(QString("link %1").arg(row), "example.org");
        EXPECT_EQ(EntTable[EntCount].CatID, row + 1);
        EXPECT_EQ(CatTable[row + 1].NumEntries, 1) << row;
        EXPECT_EQ(Links(), Names{"link " + std::to_string(row)});
        EXPECT_EQ(CheckInvariants(), "") << row;
    }
    // Selecting the category also selects its first link, so Delete needs no click in the link
    // list.
    ClickItem(window->lstCategory, 0);
    window->btnDelEnt->click();
    EXPECT_EQ(CatTable[1].NumEntries, 0);
    EXPECT_EQ(CatTable[2].NumEntries, 1);
    EXPECT_EQ(CheckInvariants(), "");
}

// A data file can give two categories one ID: both list all its links, and
// only one of them may count them, or the page would show them twice.
TEST_F(EntryCommandsTest, CategoriesSharingAnIDKeepOneCountOfTheirLinks)
{
    WriteCategories({{5, "A"}, {5, "B"}});
    WriteEntries({{5, "x1"}});
    Start();
    ASSERT_EQ(CheckInvariants(), "");
    for (int row : {0, 1}) {
        ClickItem(window->lstCategory, row);
        NewLink(QString("new %1").arg(row), "example.org");
        // The sum is checked and not the single counts, since either category may be the one that
        // counts. The file brings one link, so the sum is 1 + 0 + 1 = 2 after row 0 and 1 + 1 + 1
        // = 3 after row 1.
        EXPECT_EQ(CatTable[1].NumEntries + CatTable[2].NumEntries, 1 + row + 1) << row;
        EXPECT_EQ(CheckInvariants(), "") << row;
    }
    // Three deletions for the three links, alternating between the categories, so that links are
    // also removed through the category that does not count them. The sum could still come out
    // right with one count below zero, which is why both are checked for that.
    for (int row : {0, 1, 0}) {
        ClickItem(window->lstCategory, row);
        window->btnDelEnt->click();
        EXPECT_GE(CatTable[1].NumEntries, 0);
        EXPECT_GE(CatTable[2].NumEntries, 0);
        EXPECT_EQ(CheckInvariants(), "") << row;
    }
    EXPECT_EQ(CatTable[1].NumEntries + CatTable[2].NumEntries, 0);
}

TEST_F(EntryCommandsTest, EditChangesTheSelectedLinkInItsCategory)
{
    WriteCategories({{1, "Art"}});
    WriteEntries({{1, "alpha"}, {1, "beta"}, {1, "gamma"}});
    Start();
    // Row 2 is gamma, the last in the list and also slot 3 of the table.
    window->lstEntry->SetItemIndex(2);
    QString nameShown, urlShown;
    QWidget* focus = nullptr;
    modal.Expect([&](LfForm& f) {
        nameShown = frment->edtEnt->text();
        urlShown = frment->edtURL->text();
        focus = f.focusWidget();
        // The new name sorts first, so the link has to move from row 2 to row 0 and take the
        // selection with it. In the table it stays in slot 3, and EntCount stays at 3: an edit
        // rewrites the link in place.
        TypeOver(frment->edtEnt, "Aardvark");
        TypeOver(frment->edtURL, "aardvark.example");
        Press(frment->btnOK);
    });
    window->btnEditEnt->click();
    EXPECT_EQ(nameShown, "gamma");
    EXPECT_EQ(urlShown, "example.org/gamma");
    EXPECT_EQ(focus, frment->edtEnt);
    EXPECT_EQ(Links(), (Names{"Aardvark", "alpha", "beta"}));
    EXPECT_EQ(window->lstEntry->ItemIndex(), 0);
    const TEntry& edited = EntTable[3];
    EXPECT_EQ(edited.Name.View(), "Aardvark");
    EXPECT_EQ(edited.URL.View(), "aardvark.example");
    EXPECT_EQ(edited.UpName.View(), "AARDVARK");
    EXPECT_EQ(edited.CatID, 1);
    EXPECT_EQ(EntCount, 3);
    EXPECT_EQ(CheckInvariants(), "");

    // Cancel changes nothing and refills nothing: the selection stays.
    window->lstEntry->SetItemIndex(2);
    modal.Expect([](LfForm&) {
        TypeOver(frment->edtEnt, "changed");
        Press(frment->btnCancel);
    });
    window->btnEditEnt->click();
    EXPECT_EQ(Links(), (Names{"Aardvark", "alpha", "beta"}));
    EXPECT_EQ(window->lstEntry->ItemIndex(), 2);
    // With Aardvark moved to the top, row 2 is now beta, which is slot 2.
    EXPECT_EQ(EntTable[2].Name.View(), "beta");
}

TEST_F(EntryCommandsTest, EditAndDeleteNeedASelectedLink)
{
    StartOnSample();
    const struct {
        const char* how;
        std::function<void(TfrmMain&)> prepare;
        // The empty-list cases call the handlers directly, because click() does nothing on a
        // disabled button and the refusal would never be reached.
        std::function<void(TfrmMain&)> command;
    } cases[] = {
        {"Edit, nothing selected", [](TfrmMain& w) { w.lstEntry->SetItemIndex(-1); },
         [](TfrmMain& w) { w.btnEditEnt->click(); }},
        {"Delete, nothing selected", [](TfrmMain& w) { w.lstEntry->SetItemIndex(-1); },
         [](TfrmMain& w) { w.btnDelEnt->click(); }},
        // An empty list disables both buttons; the commands still refuse.
        {"Edit, empty list", [](TfrmMain& w) { w.FillEntryList(99); }, [](TfrmMain& w) { w.btnEditEntClick(); }},
        {"Delete, empty list", [](TfrmMain& w) { w.FillEntryList(99); }, [](TfrmMain& w) { w.btnDelEntClick(); }},
    };
    for (const auto& c : cases) {
        messages.Forget();
        c.prepare(*window);
        c.command(*window);
        ASSERT_EQ(messages.Shown().size(), 1u) << c.how;
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_EQ(messages.Shown()[0].Text, "No entry selected!") << c.how;
        // The message alone would not show that a link had been marked as deleted all the same, so
        // the whole table is looked through.
        for (int i = 1; i <= EntCount; ++i) EXPECT_FALSE(EntTable[i].Deleted) << c.how;
    }
    // Showings add up over the cases, so one check at the end covers them all: no dialog opened
    // for a refused Edit.
    EXPECT_TRUE(modal.Showings().empty());
}

TEST_F(EntryCommandsTest, NewNeedsASelectedCategory)
{
    StartOnSample();
    // Index -1 clears the selection. The refusal has to come before the dialog opens, as the empty
    // list of showings confirms.
    window->lstCategory->SetItemIndex(-1);
    window->btnNewEnt->click();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text, "No category selected!");
    EXPECT_TRUE(modal.Showings().empty());
    EXPECT_EQ(EntCount, 3);
}

TEST_F(EntryCommandsTest, DeletingTheLastLinkEmptiesTheList)
{
    StartOnSample();
    // Nothing is selected between the two clicks: after a1 is gone, a2 must have become the
    // selected link, or the second click would report that no entry is selected.
    for (const char* name : {"a1", "a2"}) {
        messages.Forget();
        window->btnDelEnt->click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Confirm);
        EXPECT_EQ(messages.Shown()[0].Text, QString("Are you sure you want to delete %1?").arg(name));
    }
    EXPECT_EQ(Links(), Names{});
    EXPECT_EQ(window->Entries->text(), "Entries (0)");
    // The view and the category's count drop to zero, but EntCount stays at 3, because a deleted
    // link is marked and not taken out of the table.
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(EntCount, 3);
    EXPECT_EQ(CatTable[1].NumEntries, 0);
    EXPECT_FALSE(window->btnEditEnt->isEnabled());
    EXPECT_FALSE(window->btnDelEnt->isEnabled());
    EXPECT_EQ(CheckInvariants(), "");
}

// A deleted link keeps its slot for the run: out of the lists and the save,
// but in the exit listing; its name can be used again.
TEST_F(EntryCommandsTest, ADeletedLinkStaysInTheTableUntilTheNextStart)
{
    StartOnSample();
    window->btnDelEnt->click();  // a1
    NewLink("a1", "again.example");
    EXPECT_EQ(EntCount, 4);
    EXPECT_TRUE(EntTable[3].Deleted);
    EXPECT_EQ(EntTable[4].Slot, 4);
    EXPECT_EQ(Links(), (Names{"a1", "a2"}));
    // The first row must lead to slot 4, the new a1, and not to the deleted link of the same name
    // in slot 3.
    EXPECT_EQ(EntView[1].Slot, 4);
    EXPECT_EQ(CheckInvariants(), "");

    window->btnExit->click();
    // The listing follows the table, so a1 appears twice, once for slot 3 and once for slot 4. The
    // saved file leaves slot 3 out, and the address again.example shows that the a1 it holds is
    // the new one.
    EXPECT_EQ(ReadBytes("Debug.txt"), "Art - 1\r\nNews - 2\r\na2 - 1\r\nn1 - 2\r\na1 - 1\r\na1 - 1\r\n");
    EXPECT_EQ(ReadBytes("entry.dat"), EntryBytes(1, "a2", "example.org/a2") + EntryBytes(2, "n1", "example.org/n1") +
                                          EntryBytes(1, "a1", "again.example"));
}

// Deleted links keep their slots, so they count toward the 400 until the next
// start; New is then refused before its dialog opens.
TEST_F(EntryCommandsTest, NewIsRefusedAtFourHundredLinksDeletedOnesIncluded)
{
    WriteCategories({{1, "Full"}});
    std::vector<std::pair<int, std::string>> links;
    links.reserve(MaxEnts - 2);
    // Fills slots 1 to 398 with link1000 to link1397, leaving room for two more. Starting at 1000
    // gives all names the same width, so they sort in number order.
    for (int i = 0; i < MaxEnts - 2; ++i) links.emplace_back(1, "link" + std::to_string(1000 + i));
    WriteEntries(links);
    Start();
    NewLink("399th", "example.org");
    // New leaves its link selected, so this deletes "399th". Slot 399 remains taken and the next
    // link gets slot 400, the last. The category then counts 398 + 1 = 399 links although the
    // table is full.
    window->btnDelEnt->click();
    NewLink("400th", "example.org");
    ASSERT_EQ(EntCount, MaxEnts);
    EXPECT_EQ(CatTable[1].NumEntries, MaxEnts - 1);
    EXPECT_EQ(CheckInvariants(), "");

    messages.Forget();
    const std::size_t showings = modal.Showings().size();
    // Queued although no dialog is expected: if one did open, it would be answered, and the test
    // would fail on the counts below instead of waiting.
    modal.Expect(TypeLink("401st", "example.org"));
    window->btnNewEnt->click();
    EXPECT_EQ(modal.Showings().size(), showings) << "the dialog opened";
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
    EXPECT_TRUE(messages.Shown()[0].Text.contains("already holds 400 links")) << messages.Shown()[0].Text.toStdString();
    EXPECT_TRUE(messages.Shown()[0].Text.contains("deleted")) << messages.Shown()[0].Text.toStdString();
    EXPECT_EQ(EntCount, MaxEnts);
    EXPECT_EQ(CatTable[1].NumEntries, MaxEnts - 1);
    EXPECT_EQ(CheckInvariants(), "");
}

TEST_F(EntryCommandsTest, NameAndAddressAreCutToTheirLengthsAsTheyAreTyped)
{
    StartOnSample();
    // Both texts are longer than the fields allow: 60 characters are cut to 50 and 300 to 255, the
    // lengths set on the two edit fields.
    NewLink(QString(60, 'n'), QString(300, 'u'));
    EXPECT_EQ(EntTable[EntCount].Name.View(), std::string(50, 'n'));
    EXPECT_EQ(EntTable[EntCount].URL.View(), std::string(255, 'u'));
}

}  // namespace
}  // namespace linkfold::test
