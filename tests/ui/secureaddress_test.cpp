// A secure address typed into the link dialog keeps its scheme (in lower
// case), and the page links to it as kept.
#include <QPushButton>

#include "catalogue/tables.h"
#include "dialogdriver.h"
#include "menupage/menupage.h"

namespace linkfold::test {
namespace {

class SecureAddressTest : public DialogTest {};

TEST_F(SecureAddressTest, AnHttpsAddressIsStoredAndLinkedAsTyped)
{
    WriteCategories({{1, "Secure"}});
    Start();
    messages.Forget();
    const std::pair<const char*, const char*> typedAndKept[] = {
        {"https://secure.example.org/path", "https://secure.example.org/path"},
        {"HTTPS://Upper.example.org/", "https://Upper.example.org/"},
    };
    for (const auto& [url, kept] : typedAndKept) {
        SCOPED_TRACE(url);
        NewLink(QString::fromLatin1(url), QString::fromLatin1(url));
        EXPECT_TRUE(messages.Shown().empty());  // accepted, no refusal
        EXPECT_EQ(EntTable[EntCount].URL.View(), kept);
    }
    NewLink("plain", "plain.example.org");

    window->btnBuild->click();
    const std::string page = ReadBytes(MenuFile);
    EXPECT_NE(page.find("HREF=\"https://secure.example.org/path\""), std::string::npos) << page;
    EXPECT_NE(page.find("HREF=\"https://Upper.example.org/\""), std::string::npos) << page;
    EXPECT_NE(page.find("HREF=\"http://plain.example.org\""), std::string::npos) << page;
    EXPECT_EQ(page.find("http://https"), std::string::npos);
    EXPECT_EQ(page.find("http://HTTPS"), std::string::npos);
}

}  // namespace
}  // namespace linkfold::test
