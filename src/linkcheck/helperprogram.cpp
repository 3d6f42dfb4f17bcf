/*
 * Finds the executable that runs a check: a program set through SetCheckHelperProgram replaces the
 * search, otherwise three places relative to the running program's own folder are tried in order
 * and the first executable regular file wins.
 */
#include "helperprogram.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace linkfold::linkcheck {
namespace {

std::string& ChosenProgram()
{
    static std::string program;
    return program;
}

bool IsExecutableFile(const std::string& path)
{
    // The regular-file test is needed because a folder can pass the X_OK test too.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folder of the running program, from the kernel, not from argv[0].
std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path on failure leaves FindCheckHelper with no places to try.
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

std::optional<std::string> FindCheckHelper(std::vector<std::string>* looked)
{
    std::vector<std::string> places;
    // No fallback: a chosen program that is missing gives nothing, even if a helper stands beside
    // the program.
    if (!ChosenProgram().empty()) {
        places.push_back(ChosenProgram());
    } else if (const std::filesystem::path folder = ProgramFolder(); !folder.empty()) {
        places.push_back((folder / CheckHelperName).string());
        places.push_back((folder / LINKFOLD_HELPER_FROM_BIN / CheckHelperName).lexically_normal().string());
        places.push_back((folder.parent_path() / "linkcheck" / CheckHelperName).string());
    }
    for (const std::string& place : places)
        if (IsExecutableFile(place)) return place;
    if (looked) *looked = places;
    return std::nullopt;
}

void SetCheckHelperProgram(std::string path) { ChosenProgram() = std::move(path); }

}  // namespace linkfold::linkcheck
