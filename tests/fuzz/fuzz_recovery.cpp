// Arbitrary bodies of a recovery record, sealed with the file's header and
// a checksum that matches, so that they reach the reader's checks behind
// it: reading the file never crashes and fails only with a CatalogueError;
// a record read writes back to the same bytes; one that the check against
// the loaded data files passes restores tables that keep every invariant,
// and one it refuses leaves the tables as loaded.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/invariants.h"
#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "core/savedcatalogue.h"
#include "fuzzsupport.h"
#include "recoverybody.h"

using namespace linkfold;

namespace {

void Write(const char* path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's checksum: FNV-1a over 64 bits of everything before it,
// little-endian.
std::string Sealed(std::string_view body)
{
    std::string bytes = "LINKFOLD RECOVERY 1\n";
    bytes += body;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(hash >> (8 * i)));
    return bytes;
}

void LoadDataFiles()
{
    ResetCatalogue();
    ForgetLoad();
    LoadCategories({});
    LoadEntries();
    if (!CatalogueLoadedWhole()) fuzz::Broken("the data files did not load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnterScratchFolder();
    static const bool written = [] {
        Write(CategoryFile, fuzz::RecoveryCategoryFile());
        Write(EntryFile, fuzz::RecoveryEntryFile());
        return true;
    }();
    (void)written;
    LoadDataFiles();

    const std::string bytes = Sealed(std::string_view(reinterpret_cast<const char*>(data), size));
    Write(RecoveryFile, bytes);
    RecoveryRecord record;
    try {
        record = ReadRecovery();
    } catch (const CatalogueError&) {
        return 0;
    }
    if (EncodeRecovery(record) != bytes) fuzz::Broken("a record read does not write back to its bytes");

    const std::string loaded = test::CatalogueText();
    if (!CheckRecoveredTables(record).empty()) {
        if (test::CatalogueText() != loaded) fuzz::Broken("a refused record changed the tables");
        return 0;
    }
    RestoreTables(record);
    const std::string broken = CheckInvariants();
    if (!broken.empty()) fuzz::Broken("a record that passed the check restored broken tables: " + broken);
    return 0;
}
