// Arbitrary bytes as "category.dat" and "entry.dat": the loaders, a save and
// reload, and the conversion copy must never crash, and the tables must keep
// their invariants after every load.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/tables.h"
#include "core/savedcatalogue.h"
#include "fuzzsupport.h"

using namespace linkfold;

namespace {

void Write(const char* path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CheckOrDie(const char* when)
{
    const std::string broken = CheckInvariants();
    if (!broken.empty()) fuzz::Broken(std::string(when) + ": " + broken);
}

// Loads as the start-up does: entries only after the categories loaded.
bool Load()
{
    ResetCatalogue();
    try {
        LoadCategories({});
        CheckOrDie("after LoadCategories");
        LoadEntries();
    } catch (const CatalogueError&) {
        CheckOrDie("after a failed load");
        return false;
    }
    CheckOrDie("after LoadEntries");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnterScratchFolder();
    if (size < 2) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t split = (std::size_t(data[0]) | std::size_t(data[1]) << 8) % (bytes.size() + 1);
    Write(CategoryFile, bytes.substr(0, split));
    Write(EntryFile, bytes.substr(split));

    if (Load() && CatalogueLoadedWhole()) {
        // A catalogue read whole survives a save and a reload unchanged.
        const std::string before = test::CatalogueText();
        SaveCatalogue();
        if (!Load()) fuzz::Broken("saved files do not load");
        if (test::CatalogueText() != before) fuzz::Broken("save and reload changed the catalogue");
    }

    Write(CategoryFile, bytes.substr(0, split));
    Write(EntryFile, bytes.substr(split));
    try {
        ConvertDataFiles();
    } catch (const CatalogueError&) {
    }
    return 0;
}
