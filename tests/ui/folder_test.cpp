// The folder the window works in: given on the command line (created when
// missing), and named in the main window's title.
#include <QDir>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/ownership.h"

#include "ui/commandline.h"
#include "ui/foldertitle.h"
#include "uitest.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

// The separator between folder and program name in the expected titles, an em dash with a space on
// either side.
const QString Dash = QString::fromUtf8(" \u2014 ");

TEST(FolderTitleTest, TheFolderIsNamedAsTheDesktopNamesItThenTheProgram)
{
    // Folder and home are passed as plain text, so none of these paths has to exist. Home counts
    // only as a whole leading part of the path: /home/anabel starts with the letters of /home/ana
    // but is not inside it. A slash at the end of home makes no difference, and a home of "/" or
    // an empty one shortens nothing.
    const struct {
        const char* folder;
        const char* home;
        const char* title;
    } cases[] = {
        {"/home/ana/Linkfold", "/home/ana", "~/Linkfold"},
        {"/home/ana", "/home/ana", "~"},
        {"/home/ana/Links/Work", "/home/ana/", "~/Links/Work"},
        {"/home/anabel/Linkfold", "/home/ana", "/home/anabel/Linkfold"},
        {"/srv/links", "/home/ana", "/srv/links"},
        {"/srv/links", "/", "/srv/links"},
        {"/srv/links", "", "/srv/links"},
        {"/home/ana/Caf\xc3\xa9 & \xe6\x97\xa5\xe6\x9c\xac", "/home/ana", "~/Caf\xc3\xa9 & \xe6\x97\xa5\xe6\x9c\xac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderWindowTitle(QString::fromUtf8(c.folder), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.title) + Dash + "Linkfold")
            << c.folder << " in " << c.home;
}

// HOME set for one test, put back after it.
class FolderTest : public MainWindowTest {
protected:
    void SetHome(const fs::path& home)
    {
        // Remembers HOME on the first call only. A test may call this several times, and a later
        // call would otherwise save the value set by an earlier one.
        if (!savedHome_) savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        if (savedHome_) ::setenv("HOME", savedHome_->c_str(), 1);
        MainWindowTest::TearDown();
    }

private:
    // Empty until SetHome is called, which tells TearDown to leave HOME alone.
    std::optional<std::string> savedHome_;
};

TEST_F(FolderTest, TheMainWindowsTitleNamesItsFolder)
{
    const std::string folderName = folder_.filename().string();
    // HOME has to be set before the window is made, since the title is already there once a window
    // is constructed, as the two windows below show without being started.
    SetHome(folder_.parent_path());
    NewWindow();
    Start();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("~/" + folderName) + Dash + "Linkfold");
    EXPECT_TRUE(window->isVisible());

    // Home reached through a symbolic link still shortens the real path.
    const fs::path link = folder_ / "home-link";
    fs::create_directory(folder_ / "real-home");
    fs::create_symlink(folder_ / "real-home", link);
    fs::create_directory(folder_ / "real-home" / "Linkfold");
    // The folder is entered through the link, but the system reports the working folder with links
    // resolved, as .../real-home/Linkfold. HOME still names the link, so comparing the two texts
    // as they stand would find no match.
    fs::current_path(link / "Linkfold");
    SetHome(link);
    TfrmMain other;
    EXPECT_EQ(other.windowTitle(), "~/Linkfold" + Dash + "Linkfold");

    SetHome("/nonexistent-home");
    TfrmMain elsewhere;
    // A home that does not exist shortens nothing, so the full path is shown. The expected path is
    // made canonical because the test folder may itself be reached through a link.
    EXPECT_EQ(elsewhere.windowTitle(),
              QString::fromStdString(fs::canonical(folder_).string() + "/real-home/Linkfold") + Dash + "Linkfold");
    fs::current_path(folder_);
}

TEST_F(FolderTest, AGivenFolderIsEnteredAndCreatedWhenMissing)
{
    const fs::path start = fs::current_path();
    fs::create_directory("existing");
    // An empty string means the folder was entered; otherwise the result is the message to show.
    // Entering changes the working folder of the whole process.
    EXPECT_EQ(EnterDataFolder("existing"), "");
    EXPECT_EQ(fs::current_path(), start / "existing");

    // Two levels are missing here, and both are created in one call.
    const fs::path deeper = start / "new" / "and deeper";
    EXPECT_EQ(EnterDataFolder(deeper.string()), "");
    EXPECT_EQ(fs::current_path(), deeper);
    EXPECT_TRUE(fs::is_empty(deeper));

    // The names below are relative, so the test first has to come back from the folder just
    // entered. The refusals must then leave the process where it is.
    fs::current_path(start);
    WriteBytes("plain-file", "x");
    EXPECT_EQ(EnterDataFolder("plain-file"), "Cannot open the folder plain-file: it is a file, not a folder.");
    EXPECT_EQ(EnterDataFolder("plain-file/below"), "Cannot create the folder plain-file/below: Not a directory.");
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(FolderTest, AFolderThroughAnotherUsersLinkInASharedFolderIsNotEntered)
{
    // Giving a link to another user is reserved to root, so the test is skipped for anyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "placing a link of another user needs root";
    constexpr uid_t Nobody = 65534;
    const fs::path start = fs::current_path();
    // Write permission for all plus the sticky bit, the usual mode of a shared folder such as
    // /tmp.
    ASSERT_EQ(::chmod(".", 01777), 0);
    fs::create_directory("private");
    ASSERT_EQ(::symlink("private", "data"), 0);
    // lchown changes the owner of the link itself; the folder "private" it points to keeps its
    // own.
    ASSERT_EQ(::lchown("data", Nobody, Nobody), 0);
    const std::string refused = "Cannot open the folder data/new: it leads through data, a symbolic link that belongs "
                                "to another user (" +
                                UserName(Nobody) + "), in a folder others may write.";
    EXPECT_EQ(CheckDataFolder("data/new"), refused);
    EXPECT_EQ(EnterDataFolder("data/new"), refused);
    EXPECT_EQ(fs::current_path(), start);
    // The refusal comes before anything is created, so no "new" appears behind the link.
    EXPECT_FALSE(fs::exists("private/new"));

    // Only the link's owner changes, and the same path is now accepted, which shows that ownership
    // decided the refusal.
    ASSERT_EQ(::lchown("data", ::geteuid(), ::geteuid()), 0);
    EXPECT_EQ(CheckDataFolder("data/new"), "");
    EXPECT_EQ(EnterDataFolder("data/new"), "");
    EXPECT_EQ(fs::current_path(), start / "private" / "new");
    // Must come before the chmod, whose "." would otherwise mean private/new and leave the
    // starting folder writable by all.
    fs::current_path(start);
    ::chmod(".", 0700);
}

TEST(WindowCommandLineTest, OneFolderOrOneQuestion)
{
    using Action = WindowCommandLine::Action;
    // No argument at all runs with an empty Folder, while an argument that is empty is refused.
    // "--" ends the options, so "-odd name" can be a folder, and a lone "-" is one too. "~/Links"
    // is returned as typed. "--version" is recognised when it stands alone; after "a" it is an
    // unknown option.
    const struct {
        std::vector<std::string> args;
        Action what;
        const char* folder;
        const char* error;
    } cases[] = {
        {{}, Action::Run, "", ""},
        {{"~/Links"}, Action::Run, "~/Links", ""},
        {{"--", "-odd name"}, Action::Run, "-odd name", ""},
        {{"-"}, Action::Run, "-", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--help"}, Action::Help, "", ""},
        {{"-h"}, Action::Help, "", ""},
        {{"--colour"}, Action::Wrong, "", "Unknown option \"--colour\". Try linkfold --help."},
        {{"a", "b"}, Action::Wrong, "", "Linkfold opens one folder, not 2. Try linkfold --help."},
        {{"a", "--version"}, Action::Wrong, "", "Unknown option \"--version\". Try linkfold --help."},
        {{""}, Action::Wrong, "", "The folder's name is empty. Try linkfold --help."},
    };
    for (const auto& c : cases) {
        const WindowCommandLine line = ParseWindowCommandLine(c.args);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.What, c.what) << label;
        EXPECT_EQ(line.Folder, c.folder) << label;
        EXPECT_EQ(line.Error, c.error) << label;
    }
}

}  // namespace
}  // namespace linkfold::test
