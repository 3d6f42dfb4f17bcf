/*
 * Gives the fuzz targets a temporary working folder, entered once per process and removed at
 * normal exit, and a way to abort with a message.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace linkfold::fuzz {

void EnterScratchFolder()
{
    static bool entered = false;
    if (entered) return;
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/linkfold-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) Broken("no scratch folder");
    entered = true;
    // Static so that the exit handler, which captures nothing, can reach it; made before the
    // handler is registered, it outlives the handler's run.
    static const std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

void Broken(const std::string& what)
{
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace linkfold::fuzz
