// One writer per data folder: import-bookmarks holds the folder's lock from
// before its load until after its save and refuses while another holds it;
// the reading commands take no lock. Checked in-process, and with the real
// program started as separate processes.
#include <filesystem>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "clitest.h"
#include "core/processes.h"
#include "core/recordbytes.h"
#include "program.h"

namespace linkfold {
namespace {

using namespace test;

// The lock holder and the commands share one process here, so the lock has to conflict with a
// second attempt from the same process too.
TEST_F(CliTest, ImportIsRefusedWhileTheFolderIsLockedAndReadingCommandsGoOn)
{
    std::filesystem::create_directory("data");
    const std::string categories = CategoryBytes(1, "Old");
    const std::string entries = EntryBytes(1, "O1", "old.example");
    WriteBytes("data/category.dat", categories);
    WriteBytes("data/entry.dat", entries);
    // The bookmark file lies beside the data folder, not in it, so it does not show up when the
    // folder's names are compared.
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    {
        // The lock lasts until the end of this block. The import after the block succeeds only
        // because it has been released by then.
        const DataFolderLock lock = LockFolder("data");
        const CliResult refused = RunCli({"--dir", "data", "import-bookmarks", "new.html"});
        EXPECT_EQ(refused.Status, 2);
        EXPECT_EQ(refused.Err, BusyMessage("data"));
        EXPECT_EQ(refused.Out, "");
        EXPECT_EQ(ReadBytes("data/category.dat"), categories);
        EXPECT_EQ(ReadBytes("data/entry.dat"), entries);

        EXPECT_EQ(RunCli({"--dir", "data", "list"}).Out, "Old\n  O1 - http://old.example\n");
        // Both commands write a file of their own, the page or the export, but leave the catalogue
        // as it is, so they must work under the lock. args[2] is the command's name, after --dir
        // and the folder.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--dir", "data", "build"}, {"--dir", "data", "export-bookmarks", "out.html"}}) {
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.Status, 0) << args[2] << ": " << result.Err;
        }
        EXPECT_NE(ReadBytes("out.html").find(">O1</A>"), std::string::npos);
        // Only the page has been added: the export went to the working folder, and the held lock
        // shows no file of its own here.
        EXPECT_EQ(FolderNames("data"), (std::vector<std::string>{CategoryFile, EntryFile, "menu.htm"}));
    }
    // The same command now goes through, and the listing shows that an import adds to the
    // catalogue: Old and its link are still there.
    const CliResult imported = RunCli({"--dir", "data", "import-bookmarks", "new.html"});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(RunCli({"--dir", "data", "list"}).Out,
              "New\n  New - http://new.example\nOld\n  O1 - http://old.example\n");
}

TEST_F(CliTest, TheProgramIsRefusedWhileAnotherProcessHoldsTheLock)
{
    std::filesystem::create_directory("data");
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    const std::vector<std::string> import{"--dir", "data", "import-bookmarks", "new.html"};
    {
        const DataFolderLock lock = LockFolder("data");
        // The deadline keeps a program that hangs from blocking the test: Finish kills it then,
        // and its status is not the 2 expected here.
        const CliResult refused = Program(import, "refused").Finish(Clock::now() + std::chrono::seconds(30));
        EXPECT_EQ(refused.Status, 2);
        EXPECT_EQ(refused.Err, BusyMessage("data"));
        // The folder was empty before, so a refused import must not even create empty data files.
        EXPECT_TRUE(FolderNames("data").empty());
        const CliResult listed =
            Program({"--dir", "data", "list"}, "list").Finish(Clock::now() + std::chrono::seconds(30));
        EXPECT_EQ(listed.Status, 0) << listed.Err;
        EXPECT_EQ(listed.Out, "No categories.\n");
    }
    const CliResult imported = Program(import, "imported").Finish(Clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Err, "Added 1 link to 1 category (1 of them new).\n");
    EXPECT_EQ(imported.Out, "");
}

// A lock file that another user placed, of mode 0600 so that nobody else may
// open it, neither keeps writers out nor lets two of them in at once.
TEST_F(CliTest, ALockFilePlacedByAnotherUserNeverLetsTwoImportsIn)
{
    if (::geteuid() != 0) GTEST_SKIP() << "placing a file of another user and writing as a third needs root";
    constexpr uid_t Nobody = 65534;  // who placed the lock file
    constexpr uid_t Writer = 65533;  // who runs the window and the import
    // The import runs as a user who owns nothing here, so others need permission to enter the
    // working folder and read it.
    ASSERT_EQ(::chmod(".", 0755), 0);
    std::filesystem::create_directory("data");
    // Everyone may create files in the folder, but the sticky bit lets only a file's owner, the
    // folder's owner or root remove or rename it. The writer can therefore neither open the lock
    // file nor put another in its place.
    ASSERT_EQ(::chmod("data", 01777), 0);
    WriteBytes("data/linkfold.lock", "");
    ASSERT_EQ(::chown("data/linkfold.lock", Nobody, Nobody), 0);
    ASSERT_EQ(::chmod("data/linkfold.lock", 0600), 0);
    WriteBytes("new.html", BookmarksAround(Folder("New", Link("http://new.example", "New"))));
    // The change of user happens in a child process, so the test itself stays root for the steps
    // that follow. Status and standard error come back as one string, such as "2 " followed by the
    // busy message.
    const auto importAsWriter = [] {
        return InChildProcess([] {
            if (!BecomeUser(Writer)) return std::string("cannot become the writer");
            const CliResult result = RunCli({"--dir", "data", "import-bookmarks", "new.html"});
            return std::to_string(result.Status) + " " + result.Err;
        });
    };
    {
        const LockHolder window("data", Writer);
        // Without this check a window that failed to get the lock would go unnoticed, and the
        // refusal below would prove nothing about two writers.
        ASSERT_TRUE(window.Holding());
        EXPECT_EQ(importAsWriter(), "2 " + BusyMessage("data"));
        EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"linkfold.lock"});
    }
    // With the window gone the import succeeds, though the other user's lock file is still in
    // place and still cannot be opened by the writer.
    EXPECT_EQ(importAsWriter(), "0 Added 1 link to 1 category (1 of them new).\n");
    ::chmod("data", 0700);
}

// "category|address" for every link of the catalogue in the working folder,
// which must load whole and keep every rule.
std::multiset<std::string> LinksOfCatalogue()
{
    // The tables are shared by the whole process, so they are cleared before the load and again at
    // the end, and one round's links cannot leak into the next.
    ResetCatalogue();
    LoadCategories({});
    LoadEntries();
    EXPECT_TRUE(CatalogueLoadedWhole()) << LoadShortfall();
    EXPECT_EQ(CheckInvariants(), "");
    std::multiset<std::string> links;
    // Both tables count from 1, so the last index is the count itself. A link whose category is
    // not found keeps "?" and can match no expected entry. The multiset keeps duplicates, so a
    // link saved twice shows up as well.
    for (int e = 1; e <= EntCount; ++e) {
        std::string category = "?";
        for (int c = 1; c <= CatCount; ++c)
            if (CatTable[c].ID == EntTable[e].CatID) category = CatTable[c].Name.View();
        links.insert(category + "|" + std::string(EntTable[e].URL.View()));
    }
    ResetCatalogue();
    return links;
}

// Each round starts two imports side by side and then compares the catalogue with the links of all
// imports that reported success so far. A link lost from any earlier round, or one left by a
// refused import, makes the two sets differ.
TEST_F(CliTest, ImportsStartedTogetherKeepEveryLinkOfTheOnesThatSucceed)
{
    constexpr int Rounds = 40;
    constexpr int Writers = 2;
    // One deadline covers all the rounds: it stops the loop and also limits the wait for each
    // program.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    std::filesystem::create_directory("data");
    std::filesystem::create_directory("files");
    const std::string busy = BusyMessage("data");
    std::multiset<std::string> expected;
    int refusals = 0;

    for (int round = 0; round < Rounds && Clock::now() < deadline; ++round) {
        // Each writer adds a link to a category both share and one to a
        // category of its own.
        std::vector<std::pair<std::string, std::string>> added;
        // Program cannot be copied, so the vector holds pointers. If an ASSERT leaves the test
        // early, their destructors end any program still running.
        std::vector<std::unique_ptr<Program>> programs;
        for (int w = 0; w < Writers; ++w) {
            const std::string tag = Numbered("w", w) + Numbered("r", round);
            const std::string own = Numbered("Own", w);
            const std::string file = "files/" + tag + ".html";
            WriteBytes(file, BookmarksAround(Folder("Shared", Link("http://shared.example/" + tag, "S " + tag)) +
                                             Folder(own, Link("http://own.example/" + tag, "O " + tag))));
            added.emplace_back("Shared|shared.example/" + tag, std::string(own).append("|own.example/").append(tag));
        }
        programs.reserve(Writers);
        // The files were all written in the loop before, so the starts follow each other closely
        // and the imports can overlap. The output names repeat in each round, which works because
        // Finish has read them before the next start truncates them.
        for (int w = 0; w < Writers; ++w)
            programs.push_back(std::make_unique<Program>(
                std::vector<std::string>{"--dir", "data", "import-bookmarks",
                                         "files/" + Numbered("w", w) + Numbered("r", round) + ".html"},
                "files/" + Numbered("w", w)));

        int succeeded = 0;
        for (int w = 0; w < Writers; ++w) {
            const CliResult result = programs[static_cast<std::size_t>(w)]->Finish(deadline);
            if (result.Status == 0) {
                ++succeeded;
                // Only the start of the message is compared, since the number of new categories in
                // it changes: after the first rounds the categories exist already.
                EXPECT_EQ(LinesWith(result.Err, "Added 2 links to 2 categories"), 1) << result.Err;
                EXPECT_EQ(result.Out, "");
                expected.insert(added[static_cast<std::size_t>(w)].first);
                expected.insert(added[static_cast<std::size_t>(w)].second);
            } else {
                ++refusals;
                EXPECT_EQ(result.Status, 2) << "round " << round << ", writer " << w;
                EXPECT_EQ(result.Err, busy) << "round " << round << ", writer " << w;
                EXPECT_EQ(result.Out, "");
            }
        }
        // One of them always has the lock.
        EXPECT_GE(succeeded, 1) << "round " << round;

        // Nothing of a save is left over: no new file, no commit record.
        ASSERT_EQ(FolderNames("data"), (std::vector<std::string>{CategoryFile, EntryFile})) << "round " << round;
        // LinksOfCatalogue reads from the working folder. The way back comes before the ASSERT
        // below, which would otherwise leave the test inside data.
        std::filesystem::current_path("data");
        const std::multiset<std::string> links = LinksOfCatalogue();
        std::filesystem::current_path("..");
        ASSERT_EQ(links, expected) << "round " << round;
    }
    // The loop ends quietly when time runs out, so this is what turns unfinished rounds into a
    // failure.
    EXPECT_LT(Clock::now(), deadline) << "the rounds did not finish in time";
    // How many of the 80 imports are refused depends on timing, so the number is printed and not
    // checked.
    std::cout << "[          ] " << refusals << " of " << Rounds * Writers
              << " imports were refused while another held the lock\n";
}

}  // namespace
}  // namespace linkfold
