#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "catalogue/tables.h"

namespace linkfold::fuzz {

void EnterScratchFolder()
{
    static bool entered = false;
    if (entered) return;
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/linkfold-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) Broken("no scratch folder");
    entered = true;
    static const std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

std::string Snapshot()
{
    std::string out;
    for (int i = 1; i <= CatCount; ++i) {
        out += std::to_string(CatTable[i].ID);
        out.append(":").append(CatTable[i].Name.View()).append("\n");
    }
    for (int i = 1; i <= EntCount; ++i) {
        const TEntry& e = EntTable[i];
        if (e.Deleted) continue;
        out += std::to_string(e.CatID);
        out.append(":").append(e.Name.View()).append(":").append(e.URL.View()).append("\n");
    }
    return out;
}

void Broken(const std::string& what)
{
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

} // namespace linkfold::fuzz
