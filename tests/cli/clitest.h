// Shared pieces of the linkfold-cli tests: running the program in-process
// with captured streams, and bookmark files to feed it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/invariants.h"
#include "cli.h"
#include "core/testsupport.h"

namespace linkfold::test {

struct CliResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline CliResult RunCli(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    CliResult result;
    result.Status = cli::RunCli(args, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

inline std::string DataPath(const std::string& name) { return std::string(LINKFOLD_CLI_TEST_DATA) + "/" + name; }

// A bookmarks file as browsers write it around the given list items.
inline std::string BookmarksAround(const std::string& items)
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n" +
           items + "</DL><p>\n";
}

inline std::string Folder(const std::string& title, const std::string& items)
{
    return "<DT><H3>" + title + "</H3>\n<DL><p>\n" + items + "</DL><p>\n";
}

inline std::string Link(const std::string& href, const std::string& title)
{
    return "<DT><A HREF=\"" + href + "\" ADD_DATE=\"1700000000\">" + title + "</A>\n";
}

// Imports the bookmarks file with these items into the working folder.
inline CliResult ImportItems(const std::string& items, const std::string& file = "bookmarks.html")
{
    WriteBytes(file, BookmarksAround(items));
    return RunCli({"import-bookmarks", file});
}

// The catalogue of the working folder as list --json prints it.
inline std::string ListJson()
{
    const CliResult listed = RunCli({"list", "--json"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    return listed.Out;
}

// Lines of text (LF ends) that contain needle.
inline int LinesWith(const std::string& text, const std::string& needle)
{
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(needle) != std::string::npos) ++count;
    return count;
}

// prefix followed by n in decimal, e.g. "L12". (Built by appending: a literal
// plus a temporary string draws a false warning from GCC 12 in Release.)
inline std::string Numbered(const char* prefix, int n)
{
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// What a message about the data files in folder ends with: " (in the data
// folder /its/absolute/path)".
inline std::string DataFolderNote(const std::string& folder = ".")
{
    return " (in the data folder " + std::filesystem::canonical(folder).string() + ")";
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class CliTest : public InTempDir {};

}  // namespace linkfold::test
