// A catalogue in a folder others may write (a shared sticky folder, like
// /tmp): no file is written through a symbolic link another user placed
// there, nor is another user's file replaced, whichever writer it is; the
// user's own links, and any link in a folder only the user may write, work
// as ever. And the folder's lock lets one writer in at a time, whatever
// another user placed or holds. Giving files to other users needs root.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/datafolderopen.h"
#include "catalogue/folderlock.h"
#include "catalogue/ownership.h"
#include "catalogue/recovery.h"
#include "catalogue/safewrite.h"
#include "menupage/menupage.h"
#include "processes.h"
#include "recordbytes.h"
#include "savedcatalogue.h"
#include "settings/pagesettings.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;  // the other user, who places files and links
constexpr uid_t Writer = 65533;  // an ordinary user who runs a writer, for the lock

const std::string Precious = "the user's own file\n";

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(folder)) names.insert(file.path().filename());
    return names;
}

// A symbolic link at name, to target, that belongs to user.
void PlaceLink(const std::string& target, const std::string& name, uid_t user)
{
    ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
    ASSERT_EQ(::lchown(name.c_str(), user, user), 0) << name;
}

// The working folder is the shared one (01777); "private" (0700) holds the
// user's own file that a planted link leads to.
class SharedFolder : public InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "placing files and links of another user needs root";
        ASSERT_EQ(::chmod(".", 01777), 0);
        ASSERT_EQ(::mkdir("private", 0700), 0);
        victim_ = fs::absolute("private/precious.txt").string();
        WriteBytes(victim_, Precious);
    }
    void TearDown() override
    {
        ::chmod(".", 0700);
        InTempDir::TearDown();
    }
    std::string victim_;
};

struct Writing {
    const char* Name;  // the file it writes in the working folder
    std::function<void()> Write;
};

// Every writer of the catalogue's folder, each through its own function.
std::vector<Writing> Writers()
{
    return {
        {MenuFile, [] { BuildMenuPage(); }},
        {DebugFile, [] { WriteDebugListing(); }},
        {SettingsFile, [] { SavePageSettings(); }},
        {RecoveryFile, [] { WriteFileWhole(RecoveryFile, EncodeRecovery(RecordOfTables(1, 1))); }},
        {"bookmarks.html", [] { WriteFileWhole("bookmarks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"); }},
        {CategoryFile, [] { SaveCatalogue(); }},
        {EntryFile, [] { SaveCatalogue(); }},
        {CategoryCopyFile, [] { ConvertDataFiles(); }},
    };
}

TEST_F(SharedFolder, NothingIsWrittenThroughAnotherUsersLinkNorOverTheirFile)
{
    const std::string owner = UserName(Nobody);
    const std::string others = "another user (" + owner + "), in a folder others may write";
    enum class Placed { TheirLink, TheirFile, OwnLink, TheirLinkInAPrivateFolder };
    struct Case {
        const char* what;
        Placed placed;
        bool refused;
    } cases[] = {
        {"another user's link in the shared folder", Placed::TheirLink, true},
        {"another user's file in the shared folder", Placed::TheirFile, true},
        {"the user's own link in the shared folder", Placed::OwnLink, false},
        {"another user's link in a folder only the user may write", Placed::TheirLinkInAPrivateFolder, false},
    };
    for (const Case& c : cases) {
        for (const Writing& writer : Writers()) {
            SCOPED_TRACE(std::string(c.what) + ": " + writer.Name);
            ASSERT_EQ(::chmod(".", c.placed == Placed::TheirLinkInAPrivateFolder ? 0700 : 01777), 0);
            for (const std::string& name : NamesIn("."))
                if (name != "private") fs::remove(name);
            WriteBytes(victim_, Precious);
            // The data files the user keeps, for the writers that read them first.
            WriteBytes(CategoryFile, CategoryBytes(1, "Art"));
            WriteBytes(EntryFile, EntryBytes(1, "museum", "museum.example"));
            if (writer.Name == std::string(CategoryFile) || writer.Name == std::string(EntryFile))
                fs::remove(writer.Name);
            if (c.placed == Placed::TheirFile) {
                WriteBytes(writer.Name, Precious);
                ASSERT_EQ(::chown(writer.Name, Nobody, Nobody), 0);
            } else {
                PlaceLink(victim_, writer.Name, c.placed == Placed::OwnLink ? ::geteuid() : Nobody);
            }
            ResetCatalogue();
            ForgetLoad();
            AddCategory(2, "News");
            const std::set<std::string> before = NamesIn(".");

            std::string said = "written";
            try {
                writer.Write();
            } catch (const CatalogueError& error) {
                said = error.what();
            }

            const std::string placedThere = c.placed == Placed::TheirFile ? ReadBytes(writer.Name) : ReadBytes(victim_);
            if (c.refused) {
                EXPECT_EQ(said, c.placed == Placed::TheirFile
                                    ? "Cannot replace " + std::string(writer.Name) + ": it belongs to " + others
                                    : "Cannot write " + std::string(writer.Name) +
                                          ": it is a symbolic link that belongs to " + others);
                EXPECT_EQ(placedThere, Precious);
                EXPECT_EQ(NamesIn("."), before);
                EXPECT_EQ(ReadBytes(victim_), Precious);
            } else {
                EXPECT_EQ(said, "written");
                EXPECT_NE(placedThere, Precious);  // the link's target got the new contents
                EXPECT_TRUE(fs::is_symlink(writer.Name));
            }
        }
    }
}

TEST_F(SharedFolder, EveryLinkOnTheWayIsLookedAt)
{
    const std::string others =
        "a symbolic link that belongs to another user (" + UserName(Nobody) + "), in a folder others may write";
    // "drop" is a second shared folder; "mine" a folder of the user's own.
    ASSERT_EQ(::mkdir("drop", 01777), 0);
    ASSERT_EQ(::chmod("drop", 01777), 0);
    ASSERT_EQ(::mkdir("mine", 0700), 0);
    PlaceLink(victim_, "drop/page.htm", Nobody);
    PlaceLink(fs::absolute("private").string(), "drop/folder", Nobody);
    PlaceLink("../private", "mine/folder", Nobody);
    WriteBytes("private/page.htm", Precious);
    struct Case {
        const char* what;
        const char* linkTarget;  // of the user's own link "page.htm" in the shared folder
        std::string said;
    } cases[] = {
        {"a link that leads on to another user's link in another shared folder", "drop/page.htm",
         "Cannot write page.htm: it leads through drop/page.htm, " + others},
        {"a link through another user's link to a folder", "drop/folder/page.htm",
         "Cannot write page.htm: it leads through drop/folder, " + others},
        {"a link there by way of a folder that is walked out of again", "private/../drop/page.htm",
         "Cannot write page.htm: it leads through drop/page.htm, " + others},
        {"a link through another user's link in a folder of the user's own", "mine/folder/page.htm", "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("page.htm");
        WriteBytes("private/page.htm", Precious);
        WriteBytes(victim_, Precious);
        ASSERT_EQ(::symlink(c.linkTarget, "page.htm"), 0);
        std::string said = "written";
        try {
            WriteFileWhole("page.htm", "new page");
        } catch (const CatalogueError& error) {
            said = error.what();
        }
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(ReadBytes(victim_), Precious);
        EXPECT_EQ(ReadBytes("private/page.htm"), said == "written" ? "new page" : Precious);
    }
    // A name of another user's in a folder given on the way is refused as well.
    EXPECT_THROW(WriteFileWhole("drop/folder/page.htm", "new page"), CatalogueError);
    EXPECT_EQ(ReadBytes("private/page.htm"), "new page");
}

TEST_F(SharedFolder, WhatAnotherUserLeftIsNotTakenForAnInterruptedSave)
{
    WriteBytes(CategoryFile, CategoryBytes(1, "Art"));
    WriteBytes(EntryFile, EntryBytes(1, "museum", "museum.example"));
    const std::string cats = ReadBytes(CategoryFile);
    // A commit record of theirs names a new file of theirs for the categories.
    const std::string theirs = std::string(CategoryFile) + ".linkfold-" + std::to_string(EndedProcessId()) + ".new";
    WriteBytes(theirs, CategoryBytes(7, "Theirs"));
    WriteBytes(CommitFile, std::string("LINKFOLD COMMIT 1\n") + theirs + '\0' + CategoryFile + '\0' + "END\n");
    for (const std::string& name : {theirs, std::string(CommitFile)})
        ASSERT_EQ(::chown(name.c_str(), Nobody, Nobody), 0);

    const LoadReport report = LoadCategories({});
    EXPECT_EQ(report.Unreadable, "linkfold.commit belongs to another user (" + UserName(Nobody) +
                                     "), in a folder others may write; it was left as it is. Remove it to open the "
                                     "catalogue.");
    EXPECT_EQ(ReadBytes(CategoryFile), cats);
    EXPECT_TRUE(fs::exists(theirs));

    // Without their record, their new file is no leftover of this user's saves either.
    fs::remove(CommitFile);
    ResetCatalogue();
    LoadCategories({});
    EXPECT_EQ(CatalogueText(), "C 1 Art\n");
    EXPECT_TRUE(fs::exists(theirs));
}

// Whether a held folder is the folder path names.
bool IsFolder(const HeldFolder& held, const std::string& path)
{
    struct stat heldInfo;
    struct stat pathInfo;
    return ::fstat(held.Descriptor(), &heldInfo) == 0 && ::stat(path.c_str(), &pathInfo) == 0 &&
           heldInfo.st_dev == pathInfo.st_dev && heldInfo.st_ino == pathInfo.st_ino;
}

TEST_F(SharedFolder, NoDataFolderIsReachedThroughAnotherUsersLink)
{
    const std::string others =
        "a symbolic link that belongs to another user (" + UserName(Nobody) + "), in a folder others may write";
    // "drop" is a second shared folder, "mine" a folder of the user's own,
    // "theirs" one of the other user's that only they may write.
    ASSERT_EQ(::mkdir("drop", 01777), 0);
    ASSERT_EQ(::chmod("drop", 01777), 0);
    ASSERT_EQ(::mkdir("mine", 0700), 0);
    ASSERT_EQ(::mkdir("theirs", 0755), 0);
    ASSERT_EQ(::chown("theirs", Nobody, Nobody), 0);
    PlaceLink("private", "data", Nobody);
    PlaceLink(fs::absolute("private").string(), "drop/folder", Nobody);
    PlaceLink("../private", "mine/folder", Nobody);
    PlaceLink("../private", "theirs/folder", Nobody);
    PlaceLink("drop/folder", "own", ::geteuid());
    PlaceLink("private", "own-direct", ::geteuid());
    const struct {
        const char* path;
        std::string why;  // empty: the folder opens, and it is "private"
    } cases[] = {
        {"data", "it is " + others},
        {"drop/folder", "it is " + others},
        {"drop/folder/below", "it leads through drop/folder, " + others},
        {"own", "it leads through drop/folder, " + others},
        {"theirs/folder", "it is " + others},
        {"mine/folder", ""},
        {"own-direct", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FolderOpening opening = OpenDataFolder(c.path, true);
        EXPECT_EQ(opening.Why, c.why);
        ASSERT_EQ(opening.Folder.has_value(), c.why.empty());
        if (opening.Folder) {
            EXPECT_TRUE(IsFolder(*opening.Folder, "private"));
        }
    }
    // Nothing was made where a refused link leads.
    EXPECT_EQ(NamesIn("private"), std::set<std::string>{"precious.txt"});

    // Root's links are trusted by every user, as the user's own are.
    ASSERT_EQ(::mkdir("open", 0755), 0);
    PlaceLink("open", "roots", 0);
    PlaceLink("open", "nobodys", Nobody);
    const std::string said = InChildProcess([] {
        if (!BecomeUser(Writer)) return std::string("cannot become the writer");
        return OpenDataFolder("roots").Why + "|" + OpenDataFolder("nobodys").Why;
    });
    EXPECT_EQ(said, "|it is " + others);
}

TEST_F(SharedFolder, AnotherUsersSettingsAreNotTheUsersChoice)
{
    const std::string chosen = FormatPageSettings({clRed, clNavy, clWhite}, TPageStyle::Modern);
    WriteBytes("private/" + std::string(SettingsFile), chosen);
    enum class Placed { TheirFile, TheirLink, OwnFile, TheirFileInAPrivateFolder, TheirsAsItIsOpened };
    const struct {
        const char* what;
        Placed placed;
        bool read;
    } cases[] = {
        {"another user's file in the shared folder", Placed::TheirFile, false},
        {"another user's link to the user's own file", Placed::TheirLink, false},
        {"the user's own file in the shared folder", Placed::OwnFile, true},
        {"another user's file in a folder only the user may write", Placed::TheirFileInAPrivateFolder, true},
        {"the user's own file, replaced by another user's as it is opened", Placed::TheirsAsItIsOpened, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(".", c.placed == Placed::TheirFileInAPrivateFolder ? 0700 : 01777), 0);
        fs::remove(SettingsFile);
        if (c.placed == Placed::TheirLink) {
            PlaceLink("private/" + std::string(SettingsFile), SettingsFile, Nobody);
        } else {
            WriteBytes(SettingsFile, chosen);
            const bool own = c.placed == Placed::OwnFile || c.placed == Placed::TheirsAsItIsOpened;
            ASSERT_EQ(::chown(SettingsFile, own ? ::geteuid() : Nobody, own ? ::geteuid() : Nobody), 0);
        }
        SetFileFaultHook([&c](FileOp op, const std::string&) {
            if (c.placed == Placed::TheirsAsItIsOpened && op == FileOp::Open) {
                WriteBytes("theirs.ini", FormatPageSettings({clRed, clNavy, clWhite}, TPageStyle::Modern));
                EXPECT_EQ(::chown("theirs.ini", Nobody, Nobody), 0);
                EXPECT_EQ(::rename("theirs.ini", SettingsFile), 0);
            }
            return 0;
        });
        const std::string notice = LoadPageSettings();
        SetFileFaultHook({});
        if (c.read) {
            EXPECT_EQ(notice, "");
            EXPECT_EQ(Color1, clRed);
            EXPECT_EQ(PageStyle, TPageStyle::Modern);
        } else {
            EXPECT_EQ(notice, "The settings file " + WorkingFolderName() + "/" + SettingsFile +
                                  " belongs to another user (" + UserName(Nobody) +
                                  "), in a folder others may write; it was not read, so the page colours start "
                                  "from their defaults (lime, aqua and black).");
            EXPECT_EQ(Color1, DefaultColor1);
            EXPECT_EQ(PageStyle, DefaultPageStyle);
        }
    }
}

// The folder's lock, taken by writers that are ordinary users.
TEST_F(SharedFolder, APlacedLockNeverLetsTwoWritersIn)
{
    const std::string folder = fs::current_path().string();
    const std::string busy =
        "The catalogue in " + folder + " is open in another Linkfold window, or another command is changing it.";
    struct Case {
        const char* what;
        mode_t folderMode;
        bool lockFilePlaced;  // another user's "linkfold.lock" of mode 0600
        std::optional<uid_t> holder;
        uid_t writer;
        std::string said;
    } cases[] = {
        {"a lock file of another user's, and a writer holding the lock", 01777, true, Writer, Writer, busy},
        {"a lock file of another user's, and nobody holding the lock", 01777, true, std::nullopt, Writer, "locked"},
        {"another user holding the lock", 01777, false, Nobody, 0, busy},
        {"a folder the writer may not read", 0333, false, std::nullopt, Writer,
         "Cannot lock the data folder " + folder + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("linkfold.lock");
        ASSERT_EQ(::chmod(".", c.folderMode), 0);
        if (c.lockFilePlaced) {
            WriteBytes("linkfold.lock", "");
            ASSERT_EQ(::chown("linkfold.lock", Nobody, Nobody), 0);
            ASSERT_EQ(::chmod("linkfold.lock", 0600), 0);
        }
        std::optional<LockHolder> holder;
        if (c.holder) {
            holder.emplace(".", *c.holder);
            ASSERT_TRUE(holder->Holding());
        }
        const std::string said = InChildProcess([&c] {
            if (c.writer != 0 && !BecomeUser(c.writer)) return std::string("cannot become the writer");
            try {
                const DataFolderLock lock = DataFolderLock::Acquire();
                return std::string("locked");
            } catch (const CatalogueError& error) {
                return std::string(error.what());
            }
        });
        EXPECT_EQ(said, c.said);
    }
}

}  // namespace
}  // namespace linkfold
