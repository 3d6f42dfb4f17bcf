/*
 * Checks the global tables against each other and returns the first mismatch as text, changing
 * nothing. The counts come first because the later loops index by them; then the entries and their
 * view copies, and last the categories, whose link counts are recomputed from EntTable.
 */
#include "invariants.h"

#include "datafiles.h"
#include "tables.h"

namespace linkfold {
namespace {

// Rebuilds the upper name with MakeUpName and compares the results, so a Name changed without
// refreshing its UpName shows up here.
template <int N>
bool UpNameMatches(const ShortString<N>& upName, const NameText& name)
{
    NameText expected;
    MakeUpName(expected, name.View());
    return upName.View() == expected.View();
}

std::string At(const char* table, int slot, const char* what)
{
    return std::string(table) + " slot " + std::to_string(slot) + ": " + what;
}

}  // namespace

std::string CheckInvariants()
{
    if (CatCount < 0 || CatCount > MaxCats) return "CatCount out of range: " + std::to_string(CatCount);
    if (EntCount < 0 || EntCount > MaxEnts) return "EntCount out of range: " + std::to_string(EntCount);
    if (ViewCount < 0 || ViewCount > EntCount) return "ViewCount out of range: " + std::to_string(ViewCount);
    if (LastCatID < 0) return "LastCatID below 0";

    for (int i = 1; i <= EntCount; ++i) {
        const TEntry& e = EntTable[i];
        if (e.Slot != i) return At("EntTable", i, "Slot does not name its own slot");
        if (!UpNameMatches(e.UpName, e.Name)) return At("EntTable", i, "UpName does not match Name");
    }
    for (int v = 1; v <= ViewCount; ++v) {
        const TEntry& copy = EntView[v];
        if (copy.Slot < 1 || copy.Slot > EntCount) return At("EntView", v, "Slot outside EntTable");
        if (!UpNameMatches(copy.UpName, copy.Name)) return At("EntView", v, "UpName does not match Name");
    }

    // The dividing line for duplicate IDs: up to this value two categories may share one, above it
    // a repeat is an error.
    const std::int32_t handedAbove = HighestLoadedCategoryID();
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& c = CatTable[i];
        if (!UpNameMatches(c.UpName, c.Name)) return At("CatTable", i, "UpName does not match Name");
        if (c.ID > LastCatID) return At("CatTable", i, "ID above LastCatID");

        // Only a data file can hold one ID twice; an ID handed out in this run
        // is above every loaded one and handed out once.
        bool firstWithId = true;
        // Looks only at earlier slots, so a group sharing an ID is tallied once, at its first
        // holder; later holders skip the count below.
        for (int j = 1; j < i; ++j) firstWithId = firstWithId && CatTable[j].ID != c.ID;
        if (!firstWithId) {
            if (c.ID > handedAbove) return At("CatTable", i, "an ID handed out twice");
            continue;
        }
        // The links of an ID are counted once: in one of the categories that
        // hold it (the page plans their cells there), the others counting none.
        std::int32_t counted = 0;
        int counting = 0;
        // Starting at i is enough, since no earlier slot has this ID. Say two categories share ID
        // 7 and three links are live: counts of 3 and 0 pass, while 2 and 1 give the right sum but
        // make counting 2 and fail the last test.
        for (int j = i; j <= CatCount; ++j) {
            if (CatTable[j].ID != c.ID) continue;
            if (CatTable[j].NumEntries < 0) return At("CatTable", j, "NumEntries below 0");
            counted += CatTable[j].NumEntries;
            if (CatTable[j].NumEntries > 0) ++counting;
        }
        // Deleted entries keep their slot in EntTable but must not be included in NumEntries.
        std::int32_t live = 0;
        for (int e = 1; e <= EntCount; ++e)
            if (!EntTable[e].Deleted && EntTable[e].CatID == c.ID) ++live;
        if (counted != live)
            return At("CatTable", i, "NumEntries is ") + std::to_string(counted) + ", live links " +
                   std::to_string(live);
        if (counting > 1) return At("CatTable", i, "the links of one ID are counted in two categories");
    }
    return {};
}

}  // namespace linkfold
