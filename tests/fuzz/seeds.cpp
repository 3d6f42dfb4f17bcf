// Writes the seed corpora of the fuzz targets from the unit tests' record
// fixtures: whole files, short files, fragments, odd lengths and IDs.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/recordbytes.h"

using namespace linkfold::test;
namespace fs = std::filesystem;

namespace {

// The data-file target reads a two-byte split, then category bytes, then entry bytes.
std::string DataFilesInput(const std::string& categories, const std::string& entries)
{
    const std::size_t split = categories.size();
    return std::string{char(split & 0xFF), char(split >> 8)} + categories + entries;
}

void Put(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const fs::path root = argv[1];
    const fs::path files = root / "fuzz_datafiles", page = root / "fuzz_menupage";
    fs::create_directories(files);
    fs::create_directories(page);
    fs::create_directories(root / "fuzz_bookmarks");  // seeded from the command-line tests' files

    const std::string cats = CategoryBytes(7, "News", 'x', 'y') + CategoryBytes(-3, "Tools") +
                             CategoryBytes(7, "Twin") + CategoryBytes(9, "Long", 0, 0, 200);
    const std::string ents = EntryBytes(7, "Paper", "example.com/a?b=1") + EntryBytes(99, "Orphan", "o") +
                             EntryBytes(-3, "<b>&\"", "x\"><script>", 'q', 80);
    Put(files, "whole", DataFilesInput(cats, ents));
    Put(files, "fragment", DataFilesInput(cats.substr(0, 100), ents.substr(0, 400)));
    Put(files, "empty", DataFilesInput("", ""));
    std::string many;
    for (int i = 0; i < 22; ++i) many += CategoryBytes(i, "C" + std::to_string(i));
    Put(files, "overfull", DataFilesInput(many, ents));

    // The page target reads its catalogue from a byte stream; plain records
    // with markup characters make good starting points.
    Put(page, "records", cats + ents);
    const char markup[] = "\x05\x03<a href=\"x\">&amp;</a>\x10\x05\x02<TD>\"'&lt;";
    Put(page, "markup", std::string(markup, sizeof markup - 1));
    return 0;
}
