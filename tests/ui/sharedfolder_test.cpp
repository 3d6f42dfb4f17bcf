// The window on a catalogue in a folder others may write: links that another
// user places there while it runs, at the recovery file and at "Debug.txt",
// are reported in the error box, naming the file and its owner, and never
// written through; the catalogue is still saved. Needs root to give links
// to another user.
#include <QPushButton>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/datafiles.h"
#include "catalogue/ownership.h"
#include "catalogue/recovery.h"
#include "dialogdriver.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

class SharedFolderWindowTest : public DialogTest {};

TEST_F(SharedFolderWindowTest, LinksPlacedWhileTheWindowRunsAreReportedAndNeverWrittenThrough)
{
    if (::geteuid() != 0) GTEST_SKIP() << "placing links of another user needs root";
    const std::string others =
        "a symbolic link that belongs to another user (" + UserName(Nobody) + "), in a folder others may write";
    ASSERT_EQ(::chmod(".", 01777), 0);
    ASSERT_EQ(::mkdir("private", 0700), 0);
    const std::string victim = fs::absolute("private/precious.txt").string();
    WriteBytes(victim, "the user's own file\n");
    const auto placeLink = [&](const std::string& name) {
        ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
        ASSERT_EQ(::lchown(name.c_str(), Nobody, Nobody), 0);
    };
    WriteCategories({{1, "Art"}});
    WriteEntries({{1, "museum"}});
    Start();
    messages.Forget();

    // The recovery file of the first change.
    placeLink(RecoveryFile);
    NewCategory("News");
    window->FlushRecovery();
    QCoreApplication::processEvents();
    std::vector<ShownMessage> reports = Shown(MessageKind::ErrorReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Text.startsWith(
        QString::fromStdString("Cannot write " + fs::absolute(RecoveryFile).string() + ": it is " + others + ".")))
        << reports[0].Text.toStdString();
    EXPECT_EQ(ReadBytes(victim), "the user's own file\n");

    // The listing on leaving: reported, and the catalogue is saved all the same.
    placeLink(DebugFile);
    messages.Forget();
    window->btnExit->click();
    reports = Shown(MessageKind::ErrorReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text.toStdString(), "Cannot write Debug.txt: it is " + others + ".");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadBytes(victim), "the user's own file\n");
    EXPECT_NE(ReadBytes(CategoryFile).find("News"), std::string::npos);
    ::chmod(".", 0700);
}

}  // namespace
}  // namespace linkfold::test
