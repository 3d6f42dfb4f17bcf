// The link dialog keeps an address whole, as the page will open it, or
// refuses it with a message that says why; the link list shows each link's
// whole address when the pointer rests on it.
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "catalogue/tables.h"
#include "dialogdriver.h"
#include "menupage/menupage.h"

namespace linkfold::test {
namespace {

class LinkAddressTest : public DialogTest {};

TEST_F(LinkAddressTest, TheDialogKeepsWebAddressesWholeAndRefusesOthers)
{
    const QString typedHttp = "Linkfold inserts the \"http://\" for you!";
    const QString notWeb = "Only web addresses can be kept: leave out \"http://\", or give an address that begins "
                           "with \"https://\".";
    const QString empty = "URL can't be empty!";
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused with refusal
        QString refusal;
    } cases[] = {
        // Spaces around the address.
        {"  example.org/a b  ", "example.org/a b", {}},
        {"\t https://secure.example/x \t", "https://secure.example/x", {}},
        {"   ", nullptr, empty},
        // The secure scheme in any case, kept with its scheme in lower case.
        {"https://Host.example/Path", "https://Host.example/Path", {}},
        {"HTTPS://LOUD.EXAMPLE/", "https://LOUD.EXAMPLE/", {}},
        {"hTtPs://mixed.example/?q=HTTPS://x", "https://mixed.example/?q=HTTPS://x", {}},
        // "http://" in any case where it begins the address, after any spaces;
        // inside an address (an archived copy's) it is kept.
        {"http://example.org", nullptr, typedHttp},
        {"HTTP://host/", nullptr, typedHttp},
        {" Http://host/ ", nullptr, typedHttp},
        {"a.com/?u=hTTp://b", "a.com/?u=hTTp://b", {}},
        {"https://archive.example/web/20200102030405/http://example.org/",
         "https://archive.example/web/20200102030405/http://example.org/",
         {}},
        {" archive.example/web/2020/HTTP://example.org/", "archive.example/web/2020/HTTP://example.org/", {}},
        // Other schemes.
        {"ftp://files.example/", nullptr, notWeb},
        {"FTP://files.example/", nullptr, notWeb},
        {"file:///etc/passwd", nullptr, notWeb},
        {"mailto:me@example.org", nullptr, notWeb},
        {"javascript:alert(1)", nullptr, notWeb},
        {"data:text/html,hi", nullptr, notWeb},
        {"https:secure.example", nullptr, notWeb},
        {"http:/one-slash.example", nullptr, notWeb},
        {"git+ssh://host/repo", nullptr, notWeb},
        // A host with a port is an address.
        {"localhost:8080/x", "localhost:8080/x", {}},
        {"example.org:81", "example.org:81", {}},
        {"example.org:81?q=1#top", "example.org:81?q=1#top", {}},
        {"https://example.org:8443/", "https://example.org:8443/", {}},
        {"[::1]:8080/", "[::1]:8080/", {}},
        {"host:80x", nullptr, notWeb},
    };
    WriteCategories({{1, "Links"}});
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.Forget();
        const std::int32_t before = EntCount;
        QString focus;
        modal.Expect(TypeLinkOrCancel(QStringLiteral("name"), QString::fromLatin1(c.typed), &focus));
        window->btnNewEnt->click();
        if (c.stored) {
            EXPECT_TRUE(messages.Shown().empty());
            ASSERT_EQ(EntCount, before + 1);
            EXPECT_EQ(EntTable[EntCount].URL.View(), c.stored);
            continue;
        }
        EXPECT_EQ(EntCount, before);
        EXPECT_EQ(focus, "edtURL");
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Error);
        EXPECT_EQ(messages.Shown()[0].Text, c.refusal);
    }

    // Edit takes the same rule, and the page links to what was kept.
    messages.Forget();
    modal.Expect(TypeLink("name", " HTTPS://Edited.example/ "));
    window->btnEditEnt->click();
    EXPECT_TRUE(messages.Shown().empty());
    window->btnBuild->click();
    const std::string page = ReadBytes(MenuFile);
    EXPECT_NE(page.find("HREF=\"https://Edited.example/\""), std::string::npos) << page;
    EXPECT_NE(page.find("HREF=\"http://localhost:8080/x\""), std::string::npos) << page;
    EXPECT_EQ(page.find("http://https"), std::string::npos) << page;
    EXPECT_EQ(page.find(" HTTPS"), std::string::npos) << page;
}

// The tool tip Qt shows for the item under the pointer, as plain text.
QString ToolTipAt(LfListBox* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &hover);
    if (!QToolTip::isVisible()) return {};
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    return shown.toPlainText();
}

TEST_F(LinkAddressTest, RestingOnALinkShowsTheWholeAddressThePageOpens)
{
    WriteCategories({{1, "Links"}});
    WriteBytes("entry.dat", EntryBytes(1, "a plain", "plain.example/a?b=1&c=2") +
                                EntryBytes(1, "b secure", "https://secure.example/login") +
                                EntryBytes(1, "c markup", "x.example/<i>not italic</i>") +
                                EntryBytes(1, "d long", "long.example/" + std::string(230, 'p') + "/\xe9t\xe9"));
    Start();
    const QString expected[] = {
        "http://plain.example/a?b=1&c=2",
        "https://secure.example/login",
        "http://x.example/%3Ci%3Enot%20italic%3C/i%3E",
        "http://long.example/" + QString(230, 'p') + "/%C3%A9t%C3%A9",
    };
    ASSERT_EQ(window->lstEntry->Count(), 4);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(ToolTipAt(window->lstEntry, row), expected[row]) << row;
    // A link added in the window has its tool tip at once.
    NewLink("e new", "new.example/");
    EXPECT_EQ(ToolTipAt(window->lstEntry, 4), "http://new.example/");
    QToolTip::hideText();
}

}  // namespace
}  // namespace linkfold::test
