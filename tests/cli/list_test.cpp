#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/recordbytes.h"

namespace linkfold {
namespace {

using namespace test;

class ListCommand : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        WriteBytes(CategoryFile, CategoryBytes(2, "tools") + CategoryBytes(4, "Quiet") +
                                     CategoryBytes(1, "Caf\xE9 \"A\\B\""));
        WriteBytes(EntryFile, EntryBytes(2, "beta", "b.example") + EntryBytes(1, "Tab\there", "t.example/\x80") +
                                  EntryBytes(2, "Alpha", "a1.example") + EntryBytes(2, "alpha", "a2.example"));
    }
};

TEST_F(ListCommand, PrintsCategoriesAndLinksInListOrderAsUtf8)
{
    const CliResult result = RunCli({"list"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "Caf\xC3\xA9 \"A\\B\"\n"
              "  Tab\there - http://t.example/\xE2\x82\xAC\n"
              "Quiet\n"
              "  (no links)\n"
              "tools\n"
              "  Alpha - http://a1.example\n"
              "  alpha - http://a2.example\n"
              "  beta - http://b.example\n");
}

TEST_F(ListCommand, JsonHoldsTheSameWithEveryStringEscaped)
{
    const CliResult result = RunCli({"list", "--json"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out,
              "{\n"
              "  \"categories\": [\n"
              "    {\n"
              "      \"name\": \"Caf\xC3\xA9 \\\"A\\\\B\\\"\",\n"
              "      \"links\": [\n"
              "        {\"name\": \"Tab\\there\", \"address\": \"t.example/\xE2\x82\xAC\"}\n"
              "      ]\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"Quiet\",\n"
              "      \"links\": []\n"
              "    },\n"
              "    {\n"
              "      \"name\": \"tools\",\n"
              "      \"links\": [\n"
              "        {\"name\": \"Alpha\", \"address\": \"a1.example\"},\n"
              "        {\"name\": \"alpha\", \"address\": \"a2.example\"},\n"
              "        {\"name\": \"beta\", \"address\": \"b.example\"}\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST_F(ListCommand, LeavesOutAndNamesTextWithoutWindowsCharacters)
{
    // 0x81 and 0x9D are the bytes Windows-1252 gives no character.
    WriteBytes(EntryFile, EntryBytes(2, "Odd\x81", "o.example") + EntryBytes(2, "Fine", "f.example"));
    WriteBytes(CategoryFile, CategoryBytes(2, "tools") + CategoryBytes(3, "Bad\x9D"));
    const CliResult result = RunCli({"list"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, "tools\n  Fine - http://f.example\n");
    EXPECT_EQ(result.Err,
              "Left out the category \"Bad<0x9D>\" and its links: its name cannot be shown, it holds the byte "
              "0x9D, which has no character in Windows-1252.\n"
              "Left out the link \"Odd<0x81>\" in \"tools\": its name cannot be shown, it holds the byte 0x81, "
              "which has no character in Windows-1252.\n");
}

TEST_F(CliTest, AnEmptyCatalogueListsAsSuch)
{
    EXPECT_EQ(RunCli({"list"}).Out, "No categories.\n");
    EXPECT_EQ(ListJson(), "{\n  \"categories\": []\n}\n");
}

} // namespace
} // namespace linkfold
