// The list order: a stable sort by UpName, checked against the exchange sort
// the lists were first ordered with, on random tables full of equal keys.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/cataloguetext.h"
#include "catalogue/namekeys.h"
#include "catalogue/ordering.h"
#include "core/scriptnames.h"
#include "core/testsupport.h"

namespace linkfold::test {
namespace {

// The first ordering of the lists: passes of neighbour exchanges until one
// pass exchanges nothing; a record moves only past a strictly smaller one.
template <class Record>
void ExchangeSort(std::vector<Record>& records)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::size_t i = 0; i + 1 < records.size(); ++i)
            if (TextLess(records[i + 1].UpName, records[i].UpName)) {
                std::swap(records[i], records[i + 1]);
                exchanged = true;
            }
    }
}

// Short names from a few letters in both cases: many names are equal, many
// more equal once upper-cased, and some are the beginning of others. The
// bytes behind a name's length are random too: records move whole.
std::string RandomName(std::mt19937& random)
{
    static const char letters[] = {'a', 'A', 'b', 'B', '\xE9', ' '};
    std::string name(random() % 4, ' ');
    for (char& c : name) c = letters[random() % sizeof letters];
    return name;
}

template <int N>
void RandomTail(ShortString<N>& text, std::mt19937& random)
{
    for (int i = text.Len; i < N; ++i) text.Chars[i] = static_cast<char>(random());
}

void ExpectSameCategory(const TCategory& a, const TCategory& b)
{
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.NumEntries, b.NumEntries);
    EXPECT_EQ(a.FileSpare, b.FileSpare);
    EXPECT_EQ(a.Name.Len, b.Name.Len);
    EXPECT_EQ(0, std::memcmp(a.Name.Chars, b.Name.Chars, NameCapacity));
    EXPECT_EQ(a.UpName.View(), b.UpName.View());
}

void ExpectSameEntry(const TEntry& a, const TEntry& b)
{
    EXPECT_EQ(a.CatID, b.CatID);
    EXPECT_EQ(a.Slot, b.Slot);
    EXPECT_EQ(a.Deleted, b.Deleted);
    EXPECT_EQ(a.Name.Len, b.Name.Len);
    EXPECT_EQ(0, std::memcmp(a.Name.Chars, b.Name.Chars, NameCapacity));
    EXPECT_EQ(a.URL.Len, b.URL.Len);
    EXPECT_EQ(0, std::memcmp(a.URL.Chars, b.URL.Chars, URLCapacity));
    EXPECT_EQ(a.UpName.View(), b.UpName.View());
}

class OrderingTest : public InTempDir {};

TEST_F(OrderingTest, CategoriesInTheOrderOfTheExchangeSort)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 500; ++round) {
        ResetCatalogue();
        CatCount = static_cast<std::int32_t>(random() % (MaxCats + 1));
        std::vector<TCategory> expected;
        for (std::int32_t i = 1; i <= CatCount; ++i) {
            TCategory& c = CatTable[i];
            c.ID = i;  // tells equal names apart
            SetCategoryName(c, RandomName(random));
            RandomTail(c.Name, random);
            c.NumEntries = static_cast<std::int32_t>(random() % 5);
            c.FileSpare = static_cast<std::uint8_t>(random());
            expected.push_back(c);
        }
        ExchangeSort(expected);
        SortCategories();
        for (std::int32_t i = 1; i <= CatCount; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", slot " + std::to_string(i));
            ExpectSameCategory(CatTable[i], expected[i - 1]);
        }
        if (HasFailure()) return;
    }
}

TEST_F(OrderingTest, LinkViewInTheOrderOfTheExchangeSort)
{
    std::mt19937 random(715);
    for (int round = 0; round < 100; ++round) {
        ResetCatalogue();
        EntCount = static_cast<std::int32_t>(random() % (MaxEnts + 1));
        for (std::int32_t i = 1; i <= EntCount; ++i) {
            TEntry& e = EntTable[i];
            e.CatID = static_cast<std::int32_t>(random() % 4);
            e.Slot = i;
            e.Deleted = random() % 5 == 0;
            SetEntryName(e, RandomName(random));
            RandomTail(e.Name, random);
            e.URL.Assign("example.org/" + std::to_string(random() % 1000));
            RandomTail(e.URL, random);
        }
        for (std::int32_t id = 0; id <= 4; ++id) {
            std::vector<TEntry> expected;
            for (std::int32_t i = 1; i <= EntCount; ++i)
                if (EntTable[i].CatID == id && !EntTable[i].Deleted) expected.push_back(EntTable[i]);
            ExchangeSort(expected);
            FillEntryView(id);
            ASSERT_EQ(ViewCount, static_cast<std::int32_t>(expected.size()));
            for (std::int32_t v = 1; v <= ViewCount; ++v) {
                SCOPED_TRACE("round " + std::to_string(round) + ", category " + std::to_string(id) + ", view slot " +
                             std::to_string(v));
                ExpectSameEntry(EntView[v], expected[v - 1]);
            }
            // Behind the view every name is empty.
            for (std::int32_t v = ViewCount + 1; v <= MaxEnts; ++v) ASSERT_TRUE(EntView[v].Name.Empty());
            if (HasFailure()) return;
        }
    }
}

// The largest list a window meets: 400 links of one category in reverse order.
TEST_F(OrderingTest, FullReversedViewIsSorted)
{
    for (std::int32_t i = 1; i <= MaxEnts; ++i) {
        TEntry& e = EntTable[++EntCount];
        e.CatID = 7;
        e.Slot = i;
        SetEntryName(e, "Link " + std::to_string(1000 - i));
    }
    FillEntryView(7);
    ASSERT_EQ(ViewCount, MaxEnts);
    for (std::int32_t v = 1; v <= MaxEnts; ++v) EXPECT_EQ(EntView[v].Slot, MaxEnts + 1 - v);
}

std::string Stored(const char* utf8)
{
    const ConvertedText text = Utf8ToCatalogue(utf8);
    EXPECT_TRUE(text.Ok) << utf8;
    return text.Text;
}

// Categories and the links of one category, given in reverse order, come
// out in the order of their characters.
TEST_F(OrderingTest, NamesInEveryScriptSortAsTheirCharacters)
{
    const std::int32_t count = static_cast<std::int32_t>(std::size(NamesInOrder));
    for (std::int32_t i = 1; i <= count; ++i) {
        TCategory& c = CatTable[++CatCount];
        c.ID = i;
        SetCategoryName(c, Stored(NamesInOrder[count - i]));
        ASSERT_EQ(c.Name.View(), Stored(NamesInOrder[count - i])) << "the name must fit whole";
        TEntry& e = EntTable[++EntCount];
        e.CatID = 1;
        e.Slot = i;
        SetEntryName(e, Stored(NamesInOrder[count - i]));
    }
    SortCategories();
    FillEntryView(1);
    ASSERT_EQ(ViewCount, count);
    for (std::int32_t i = 1; i <= count; ++i) {
        EXPECT_EQ(CatalogueToUtf8(CatTable[i].Name.View()), NamesInOrder[i - 1]) << "category " << i;
        EXPECT_EQ(CatalogueToUtf8(EntView[i].Name.View()), NamesInOrder[i - 1]) << "link " << i;
    }
}

// The key of each character, shown on pairs of stored names as their
// UpNames hold them.
TEST_F(OrderingTest, AReferenceSortsAsTheCharacterItStandsFor)
{
    const struct {
        const char* a;
        const char* b;
        int order;  // of a against b
    } cases[] = {
        {"&#937;", "&#969;", 0},       // capital and small omega: case-blind
        {"&#X3A9;", "&#937;", 0},      // hexadecimal or decimal
        {"&#1041;A", "&#1073;B", -1},  // capital and small be: the next character decides
        {"&#38;", "&", 0},             // a character Windows-1252 has sorts as its byte
        {"&#97;B", "AC", -1},          // ... a..z as A..Z
        {"&#233;", "\xE9", 0},         // e acute
        {"Z", "&#321;", -1},           // every byte before every other character
        {"\xFF", "&#256;", -1},
        {"&#917;", "&#20013;", -1},  // by code point, not by the digits
        {"&#65535;", "&#128512;", -1},
        {"&AMP;", "&#38;", 1},   // no reference: bytes, "&" then "A"
        {"&#1;", "&", 1},        // a control character is no reference
        {"AB", "AB&#937;", -1},  // the shorter first
        {"", "", 0},
    };
    for (const auto& c : cases) {
        NameText a;
        NameText b;
        MakeUpName(a, c.a);
        MakeUpName(b, c.b);
        const int order = CompareUpNames(a.View(), b.View());
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " against " << c.b;
        const int reverse = CompareUpNames(b.View(), a.View());
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order) << c.b << " against " << c.a;
    }
}

}  // namespace
}  // namespace linkfold::test
