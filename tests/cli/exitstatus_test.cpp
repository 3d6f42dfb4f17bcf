// The exit status and the streams scripts rely on, the same for every
// command: 0 when all was done, 1 when it was done in part, 2 when nothing
// was done; results on standard output, everything said on standard error.
// Each situation runs in-process and through the real program, whose main()
// adds the streams' own buffering and flushing.
#include <filesystem>

#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/recordbytes.h"
#include "program.h"

namespace linkfold {
namespace {

using namespace test;

// Writes the data files directly, so that the command has to load them itself.
void OneLinkCatalogue()
{
    WriteBytes(CategoryFile, CategoryBytes(1, "News"));
    WriteBytes(EntryFile, EntryBytes(1, "N1", "news.example"));
}

// A folder under the data file's name: the name exists, but its content cannot be read as a file.
void UnreadableCatalogue() { std::filesystem::create_directory(CategoryFile); }

// Writes all three inputs, whichever one the situation names. The ftp link in some.html is the one
// an import leaves out, which gives status 1 instead of 0.
void BookmarksFiles()
{
    WriteBytes("all.html", BookmarksAround(Folder("Web", Link("http://web.example", "W"))));
    WriteBytes("some.html",
               BookmarksAround(Folder("Web", Link("http://web.example", "W") + Link("ftp://files.example", "F"))));
    WriteBytes("notes.txt", "Just some notes.\n");
}

// One row of the table below. As locked comes last and has a default, a row names it only when it
// needs the lock.
struct Situation {
    const char* what;
    std::vector<std::string> args;
    void (*prepare)();  // in the folder the command runs in
    int status;
    bool result;          // something on standard output
    bool locked = false;  // the folder's lock held by another
};

const Situation Situations[] = {
    {"help", {"--help"}, [] {}, 0, true},
    {"version", {"--version"}, [] {}, 0, true},
    {"no command", {}, [] {}, 2, false},
    {"an option the command lacks", {"list", "--color1", "red"}, OneLinkCatalogue, 2, false},
    {"build", {"build"}, OneLinkCatalogue, 0, false},
    {"build with a colour it does not know", {"build", "--color1", "pink"}, OneLinkCatalogue, 2, false},
    {"build in a folder that does not exist", {"--dir", "missing", "build"}, [] {}, 2, false},
    {"build from a data file that cannot be read", {"build"}, UnreadableCatalogue, 2, false},
    {"list", {"list"}, OneLinkCatalogue, 0, true},
    {"list --json", {"list", "--json"}, OneLinkCatalogue, 0, true},
    {"list in a folder that does not exist", {"--dir", "missing", "list"}, [] {}, 2, false},
    {"list from a data file that cannot be read", {"list"}, UnreadableCatalogue, 2, false},
    {"export to a file", {"export-bookmarks", "out.html"}, OneLinkCatalogue, 0, false},
    {"export to standard output", {"export-bookmarks", "-"}, OneLinkCatalogue, 0, true},
    {"export into a folder that does not exist", {"export-bookmarks", "no/out.html"}, OneLinkCatalogue, 2, false},
    {"export from a data file that cannot be read", {"export-bookmarks", "out.html"}, UnreadableCatalogue, 2, false},
    {"import of every link", {"import-bookmarks", "all.html"}, BookmarksFiles, 0, false},
    {"import that leaves a link out", {"import-bookmarks", "some.html"}, BookmarksFiles, 1, false},
    {"import of a file that is no bookmarks file", {"import-bookmarks", "notes.txt"}, BookmarksFiles, 2, false},
    {"import of a file that does not exist", {"import-bookmarks", "gone.html"}, BookmarksFiles, 2, false},
    {"import while another holds the folder's lock", {"import-bookmarks", "all.html"}, BookmarksFiles, 2, false, true},
    {"import into a folder that does not exist",
     {"--dir", "missing", "import-bookmarks", "all.html"},
     BookmarksFiles,
     2,
     false},
    {"import into a catalogue that cannot be read",
     {"import-bookmarks", "all.html"},
     [] {
         // The bookmarks file is good here, so the status can come only from the catalogue.
         BookmarksFiles();
         UnreadableCatalogue();
     },
     2,
     false},
    {"import into a catalogue not read whole",
     {"import-bookmarks", "all.html"},
     [] {
         BookmarksFiles();
         // The extra byte after a whole category record leaves the file with an incomplete record
         // at its end.
         WriteBytes(CategoryFile, CategoryBytes(1, "Cut") + "x");
     },
     2,
     false},
    {"check in a folder that does not exist", {"--dir", "missing", "check"}, [] {}, 2, false},
    {"check of a data file that cannot be read", {"check"}, UnreadableCatalogue, 2, false},
};

// Runs one situation in a fresh folder of its own.
template <class Run>
void InFreshFolder(const Situation& s, Run&& run)
{
    // Every situation uses the same folder name, so what the one before left must go first.
    std::filesystem::remove_all("case");
    std::filesystem::create_directory("case");
    // The working folder belongs to the whole process. It must change before prepare() runs, as
    // the files it writes and the paths in args are relative.
    std::filesystem::current_path("case");
    s.prepare();
    CliResult result;
    if (s.locked) {
        // The lock lives until the end of this block: it covers the whole run and is gone before
        // the folder is left.
        const DataFolderLock lock = LockFolder(".");
        result = run(s.args);
    } else {
        result = run(s.args);
    }
    // Back to the parent before the checks, so that the next situation finds "case" to remove. The
    // checks need only the captured result.
    std::filesystem::current_path("..");

    EXPECT_EQ(result.Status, s.status) << result.Err;
    EXPECT_EQ(!result.Out.empty(), s.result) << result.Out;
    // Nothing done: one error line, which says so.
    if (s.status == 2) {
        // rfind with position 0 tests for a prefix: the message must begin with the program's
        // name.
        EXPECT_EQ(result.Err.rfind("linkfold-cli: ", 0), 0u) << result.Err;
        // An empty needle is found in every line, so this counts all lines of the error output.
        EXPECT_EQ(LinesWith(result.Err, ""), 1) << result.Err;
    } else {
        // Status 1 also comes without the error prefix: work done in part is reported in plain
        // messages.
        EXPECT_EQ(LinesWith(result.Err, "linkfold-cli: "), 0) << result.Err;
    }
}

// All situations run in this one process, so each command also meets whatever the one before left
// in memory.
TEST_F(CliTest, EveryCommandGivesTheStatusOfWhatItDid)
{
    for (const Situation& s : Situations) {
        SCOPED_TRACE(s.what);
        InFreshFolder(s, [](const std::vector<std::string>& args) { return RunCli(args); });
    }
}

// The same table and the same checks, with only the way of running exchanged, so a difference
// between the two tests points at the program's own start, streams or exit.
TEST_F(CliTest, TheProgramGivesTheSameStatusesAndStreams)
{
    for (const Situation& s : Situations) {
        SCOPED_TRACE(s.what);
        InFreshFolder(s, [](const std::vector<std::string>& args) { return RunProgram(args); });
    }
}

}  // namespace
}  // namespace linkfold
