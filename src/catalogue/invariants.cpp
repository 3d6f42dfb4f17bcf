#include "invariants.h"

#include "datafiles.h"
#include "tables.h"

namespace linkfold {
namespace {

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

} // namespace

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

    const std::int32_t handedAbove = HighestLoadedCategoryID();
    for (int i = 1; i <= CatCount; ++i) {
        const TCategory& c = CatTable[i];
        if (!UpNameMatches(c.UpName, c.Name)) return At("CatTable", i, "UpName does not match Name");
        if (c.ID > LastCatID) return At("CatTable", i, "ID above LastCatID");

        // Links count toward the last slot holding their category's ID, as the
        // loader counts them; an earlier slot with the same ID counts none.
        bool lastWithId = true;
        for (int j = i + 1; j <= CatCount; ++j)
            if (CatTable[j].ID == c.ID) {
                lastWithId = false;
                // Only a data file can hold one ID twice; an ID handed out in
                // this run is above every loaded one and handed out once.
                if (c.ID > handedAbove) return At("CatTable", j, "an ID handed out twice");
            }
        std::int32_t live = 0;
        if (lastWithId)
            for (int e = 1; e <= EntCount; ++e)
                if (!EntTable[e].Deleted && EntTable[e].CatID == c.ID) ++live;
        if (c.NumEntries != live)
            return At("CatTable", i, "NumEntries is ") + std::to_string(c.NumEntries) + ", live links " +
                   std::to_string(live);
    }
    return {};
}

} // namespace linkfold
