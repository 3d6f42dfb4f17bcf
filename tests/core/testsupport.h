// Shared pieces of the core tests: a fresh working folder per test, byte files,
// and a catalogue built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "catalogue/datafiles.h"
#include "catalogue/fileio.h"
#include "catalogue/tables.h"
#include "core/cataloguebuilder.h"
#include "settings/colors.h"
#include "settings/pagestyle.h"

namespace linkfold::test {

// Runs each test in an empty temporary folder as the working directory, with
// an empty catalogue, default colours and no injected faults.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::string pattern = (Base() / "linkfold-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        ResetCatalogue();
        ForgetLoad();
        SetColorDefaults();
        PageStyle = DefaultPageStyle;
        SetFileFaultHook({});
    }
    void TearDown() override
    {
        SetFileFaultHook({});
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Where the test's folder is made.
    virtual std::filesystem::path Base() const { return std::filesystem::temp_directory_path(); }
    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

// A folder in memory where the system offers one: for tests that save
// thousands of times, which a disk that flushes slowly would stretch.
inline std::filesystem::path MemoryFolder()
{
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

class InMemoryTempDir : public InTempDir {
protected:
    std::filesystem::path Base() const override { return MemoryFolder(); }
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace linkfold::test
