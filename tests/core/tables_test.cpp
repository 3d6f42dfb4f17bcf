/*
 * Checks the text and slot rules of the in-memory catalogue tables: key folding, byte order,
 * fixed-length text, name lookup and index bounds. Only the lookup test fills the global tables,
 * so it alone runs in the fixture that empties them first; the others use local values or merely
 * index the tables.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "catalogue/tables.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using test::AddCategory;

TEST(UpName, FoldsOnlyAsciiLettersAndCutsToFifty)
{
    struct Case {
        std::string name, key;
    } cases[] = {
        {"web tools-2 x", "WEB TOOLS-2 X"},
        {"\xe9t\xe9", "\xe9T\xe9"},  // accented letters keep their case
        {"_misc{}", "_MISC{}"},
        {std::string(60, 'a'), std::string(50, 'A')},
    };
    for (const Case& c : cases) {
        TCategory category;
        SetCategoryName(category, c.name);
        EXPECT_EQ(category.UpName.View(), c.key) << c.name;
        EXPECT_EQ(category.Name.View(), c.name.substr(0, 50));
    }
}

TEST(CompareBytes, UnsignedBytesThenLength)
{
    EXPECT_LT(CompareBytes("WEB", "WEB TOOLS"), 0);
    EXPECT_LT(CompareBytes(" A", "0"), 0);
    EXPECT_LT(CompareBytes("9", "A"), 0);
    EXPECT_LT(CompareBytes("Z", "_"), 0);
    // As signed chars, 0x80 would be -128 and sort before '~' (126), so this fails if the
    // comparison loses its unsigned bytes.
    EXPECT_LT(CompareBytes("~", "\x80"), 0);  // bytes from 128 up sort last
    EXPECT_EQ(CompareBytes("SAME", "SAME"), 0);
    EXPECT_GT(CompareBytes("b", "a"), 0);
}

TEST(ShortString, ShorterAssignmentKeepsTheTailBytes)
{
    NameText text;
    text.Assign("abcdef");
    text.Assign("xy");
    EXPECT_EQ(text.View(), "xy");
    // Reads Chars past the current length of 2: "xy" overwrites only "ab", leaving "cdef" from the
    // first assignment.
    EXPECT_EQ(std::string(text.Chars, 6), "xycdef");
}

class FindCatSlotTest : public test::InTempDir {};

TEST_F(FindCatSlotTest, ExactMatchAndTheLastSlotWins)
{
    EXPECT_EQ(FindCatSlot("News"), -1);  // no categories at all
    AddCategory(1, "News");
    AddCategory(2, "Tools");
    AddCategory(3, "News");
    // Slots count from 1, so the duplicate name in slots 1 and 3 gives 3.
    EXPECT_EQ(FindCatSlot("News"), 3);
    EXPECT_EQ(FindCatSlot("Tools"), 2);
    EXPECT_EQ(FindCatSlot("news"), -1);
    EXPECT_EQ(FindCatSlot("New"), -1);
}

TEST(FixedTable, AnIndexOutsideTheSlotsThrows)
{
    EXPECT_THROW(CatTable[0], std::out_of_range);
    EXPECT_THROW(CatTable[MaxCats + 1], std::out_of_range);
    EXPECT_THROW(EntTable[MaxEnts + 1], std::out_of_range);
    EXPECT_THROW(EntView[-1], std::out_of_range);
    // The highest slot is MaxEnts itself, not MaxEnts - 1.
    EXPECT_NO_THROW(EntTable[MaxEnts]);
}

}  // namespace
}  // namespace linkfold
