// The window's recovery file: written after every command that changes the
// catalogue, removed by every way of leaving, and offered back at the next
// start when a run ended without leaving. Here a run "ends without leaving"
// when its window is destroyed before Exit, as when the program is killed;
// real kills and signals are in endofrun_test.cpp.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/fileio.h"
#include "catalogue/invariants.h"
#include "catalogue/recovery.h"
#include "cli/cli.h"
#include "core/processes.h"
#include "dialogdriver.h"

namespace linkfold::test {
namespace {

namespace fs = std::filesystem;

const QString RestoreQuestion3 = "Linkfold did not close properly last time. Restore the 3 changes made then?";

// Which file a name leads to, how large and when it last changed: a file
// that nothing wrote over keeps all four.
struct Stamp {
    // A file replaced by renaming another over it gets a different inode, even if its size is the
    // same, so a rewrite shows although the bytes may be equal.
    ino_t Inode;
    off_t Size;
    long long Changed;  // ns
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const char* path)
{
    // lstat() looks at the name itself and does not follow a symbolic link. The structure starts
    // zeroed, so a missing file gives a stamp of zeros.
    struct stat info {};
    ::lstat(path, &info);
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005. Two
    // writes within the same second can thus still be told apart.
    return {info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

const char* ImportFile = "bookmarks.html";

// A small bookmarks export with one folder, "Imported", and one link in it, enough for an import
// that changes the catalogue.
void WriteBookmarksFile()
{
    WriteBytes(ImportFile, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Imported</H3>\n<DL><p>\n"
                           "<DT><A HREF=\"https://example.org/\">Example</A>\n</DL><p>\n</DL><p>\n");
}

class RecoveryTest : public DialogTest {
protected:
    // Starts a window on two categories and three links. The files hold News before Art and museum
    // before gallery, while the lists show them sorted. The bytes are remembered before Start(),
    // so that a write by the starting window would be noticed, and messages of the start are
    // dropped so that tests count from none.
    void StartOnSample()
    {
        NewWindow();
        ResetCatalogue();
        ForgetLoad();
        WriteCategories({{2, "News"}, {1, "Art"}});
        WriteEntries({{1, "museum"}, {2, "paper"}, {1, "gallery"}});
        categoryBefore = ReadBytes(CategoryFile);
        entryBefore = ReadBytes(EntryFile);
        Start();
        messages.Forget();
    }
    bool DataFilesUntouched() const
    {
        // Compares with the bytes remembered last. A test that writes the data files itself and
        // then asks this must remember them anew, as the test of the ways of leaving does.
        return ReadBytes(CategoryFile) == categoryBefore && ReadBytes(EntryFile) == entryBefore;
    }
    // Three changes: a new category, a link in it, and "museum" deleted.
    void MakeThreeChanges()
    {
        NewCategory("Recovered");
        NewLink("saved link", "saved.example/x");
        // The lists are sorted, so Art is at 0. The click handler is called by hand after the
        // index is set, so that the links shown are Art's by the time the next line chooses number
        // 1 among them.
        window->lstCategory->SetItemIndex(0);  // Art
        window->lstCategoryClick();
        window->lstEntry->SetItemIndex(1);  // museum, after gallery
        window->btnDelEnt->click();
    }
    // A run that ends without being left: its recovery file stays.
    void EndRunWithoutLeaving()
    {
        // The flush makes sure that the record of the last change is on disk before the window
        // goes. Without it the next run might find an older record or none.
        window->FlushRecovery();
        NewRun();
    }
    // An empty result means that there is no recovery file, which tests can then tell from a
    // record with wrong contents.
    static std::optional<RecoveryRecord> Recorded()
    {
        if (!RecoveryPresent()) return std::nullopt;
        return ReadRecovery();
    }

    std::string categoryBefore, entryBefore;
    // In the form CatalogueShown() gives: a line for each category in sorted order, with its links
    // in sorted order after the colon.
    const std::string sample = "Art: gallery museum\nNews: paper\n";
    const std::string changed = "Art: gallery\nNews: paper\nRecovered: saved link\n";
};

TEST_F(RecoveryTest, EveryCommandThatChangesTheCatalogueRewritesTheRecordAndNoOtherDoes)
{
    StartOnSample();
    // Taken before any command. The data files are not written until the window is left, so each
    // record must carry this same value, however many changes it counts.
    const std::uint64_t fingerprint = FingerprintDataFiles();
    // Builds a command that fills in the edit dialog and presses "OK" or "Cancel". The dialog's
    // work is registered before the click that opens it, and the address of the form tells whether
    // the category or the link dialog came up.
    const auto edit = [this](const char* what, const QString& name, bool ok) {
        return [this, what, name, ok] {
            modal.Expect([name, ok](LfForm& form) {
                if (&form == frmCat) {
                    TypeOver(frmCat->edtCat, name);
                    Press(ok ? frmCat->btnOK : frmCat->btnCancel);
                } else {
                    TypeOver(frment->edtEnt, name);
                    Press(ok ? frment->btnOK : frment->btnCancel);
                }
            });
            (std::string(what) == "category" ? window->btnEditCat : window->btnEditEnt)->click();
        };
    };
    // The commands run in this order on one window, each on what the one before left. The first
    // two change nothing and come before any change, so they show that no record is made for them.
    // Each refused or cancelled command after that must leave the count where it was.
    const struct {
        const char* what;
        std::function<void()> command;
        bool changes;
    } commands[] = {
        {"select a category", [this] { ClickItem(window->lstCategory, 1); }, false},
        {"build", [this] { window->btnBuild->click(); }, false},
        {"new category", [this] { NewCategory("Fresh"); }, true},
        {"new category, refused", [this] { NewCategory(""); }, false},
        {"rename category", edit("category", "Fresher", true), true},
        {"rename category, cancelled", edit("category", "Never", false), false},
        {"new link", [this] { NewLink("first", "first.example"); }, true},
        {"new link, refused", [this] { NewLink("bad", "http://bad.example"); }, false},
        {"edit link", edit("link", "renamed", true), true},
        {"edit link, cancelled", edit("link", "never", false), false},
        {"delete link, cancelled",
         [this] {
             // An answer set this way serves one question. The next deletion sets none and gets
             // the default, "OK", so it goes through.
             messages.Answer(2);
             window->btnDelEnt->click();
         },
         false},
        {"delete link", [this] { window->btnDelEnt->click(); }, true},
        {"delete category, cancelled",
         [this] {
             messages.Answer(2);
             window->btnDelCat->click();
         },
         false},
        {"delete category", [this] { window->btnDelCat->click(); }, true},
    };
    int changes = 0;
    EXPECT_FALSE(RecoveryPresent());
    for (const auto& c : commands) {
        c.command();
        window->FlushRecovery();
        if (c.changes) ++changes;
        // Before the first change there must be no file at all. After it there must be one
        // following each command, also those that change nothing: the count is 1 after "Fresh",
        // still 1 after the refused name, 2 after the renaming and 6 at the end.
        if (changes == 0) {
            EXPECT_FALSE(RecoveryPresent()) << c.what;
            continue;
        }
        const std::optional<RecoveryRecord> record = Recorded();
        ASSERT_TRUE(record) << c.what;
        EXPECT_EQ(record->Changes, changes) << c.what;
        EXPECT_EQ(record->Fingerprint, fingerprint) << c.what;
        // Exactly what a save would write now.
        const RecoveryRecord now = RecordOfTables(fingerprint, changes);
        EXPECT_EQ(record->Categories, now.Categories) << c.what;
        EXPECT_EQ(record->Entries, now.Entries) << c.what;
        EXPECT_EQ(record->LastCatID, LastCatID) << c.what;
    }
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(DataFilesUntouched());
}

// The ways a run is left; each removes the record, or keeps it when the
// run is not left or keeps the data files as they are.
TEST_F(RecoveryTest, LeavingRemovesTheRecordAndAFailedOrRefusedExitKeepsIt)
{
    const auto exitClick = [](TfrmMain& w) { w.btnExit->click(); };
    // The added bytes make the category file end in something that is no whole record. The window
    // then loads less than the file holds, and "Exit" asks before it saves over it.
    const auto partialLoad = [] { WriteBytes(CategoryFile, ReadBytes(CategoryFile) + std::string(20, '\0')); };
    // Two results are judged for each way of leaving: whether the record is still there and
    // whether the data files changed. They are not opposites. Leaving with Save File unchecked
    // neither saves nor keeps a record, because the changes were given up on purpose. After a
    // cut-off load, an end without questions succeeds, yet it saves nothing and keeps the record.
    const struct {
        const char* how;
        std::function<void()> prepare;  // before the start
        std::function<void()> setUp;    // after the changes
        std::function<void(TfrmMain&)> leave;
        bool recordStays;
        bool saved;
    } cases[] = {
        {"Exit, saved", {}, {}, exitClick, false, true},
        {"Exit without Save File", {}, [this] { window->chkSave->setChecked(false); }, exitClick, false, false},
        {"close()", {}, {}, [](TfrmMain& w) { w.close(); }, false, true},
        {"window manager", {}, {}, [](TfrmMain& w) { w.windowHandle()->close(); }, false, true},
        {"Exit, save anyway after a cut-off load", partialLoad, [this] { messages.Answer(1); }, exitClick, false, true},
        {"Exit, question cancelled", partialLoad, [this] { messages.Answer(2); }, exitClick, true, false},
        {"Exit, save fails",
         {},
         [this] {
             window->FlushRecovery();  // the hook is no one's while it is set
             // Refuses just the writing of the entry file. The category file could still be
             // written, but the case expects both files unchanged, so a save that fails halfway
             // must replace neither.
             SetFileFaultHook([](FileOp op, const std::string& name) {
                 return op == FileOp::Write && name == EntryFile ? ENOSPC : 0;
             });
         },
         exitClick,
         true,
         false},
        {"without questions, saved", {}, {}, [](TfrmMain& w) { EXPECT_TRUE(w.EndWithoutQuestions()); }, false, true},
        {"without questions, without Save File",
         {},
         [this] { window->chkSave->setChecked(false); },
         [](TfrmMain& w) { EXPECT_TRUE(w.EndWithoutQuestions()); },
         false,
         false},
        {"without questions after a cut-off load",
         partialLoad,
         {},
         [](TfrmMain& w) { EXPECT_TRUE(w.EndWithoutQuestions()); },
         true,
         false},
        {"without questions, save fails",
         {},
         [this] {
             // The record must be written before the hook is set, as in the failed "Exit" above.
             window->FlushRecovery();
             SetFileFaultHook([](FileOp op, const std::string& name) {
                 return op == FileOp::Write && name == EntryFile ? ENOSPC : 0;
             });
         },
         [](TfrmMain& w) { EXPECT_FALSE(w.EndWithoutQuestions()); },
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A case that keeps its record would otherwise make the next one begin with a question
        // about restoring it.
        fs::remove(RecoveryFile);
        WriteCategories({{2, "News"}, {1, "Art"}});
        WriteEntries({{1, "museum"}, {2, "paper"}, {1, "gallery"}});
        // An empty std::function tests as false, so {} in the table means that there is nothing to
        // do at this step. Calling it would throw.
        if (c.prepare) c.prepare();
        // Remembered after prepare, so that the bytes it adds belong to the starting state and are
        // not taken for a save.
        categoryBefore = ReadBytes(CategoryFile);
        entryBefore = ReadBytes(EntryFile);
        NewWindow();
        Start();
        MakeThreeChanges();
        if (c.setUp) c.setUp();
        messages.Forget();
        c.leave(*window);
        // A write still waiting would otherwise bring the record back after the check.
        window->FlushRecovery();
        SetFileFaultHook({});
        const std::optional<RecoveryRecord> record = Recorded();
        EXPECT_EQ(bool(record), c.recordStays);
        if (record) {
            EXPECT_EQ(record->Changes, 3);
        }
        EXPECT_EQ(!DataFilesUntouched(), c.saved);
    }
}

TEST_F(RecoveryTest, RestoreBringsBackTheChangesAsUnsavedWorkThatExitSaves)
{
    StartOnSample();
    MakeThreeChanges();
    // "Recovered" was the last category made, so the counter holds its ID. The restored run must
    // continue from it: a new category that took the same ID would share its links.
    const std::int32_t recoveredID = LastCatID;  // "Recovered"
    EndRunWithoutLeaving();

    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    const ShownMessage& question = messages.Shown()[0];
    EXPECT_EQ(question.Kind, MessageKind::Choice);
    EXPECT_EQ(question.Caption, "Linkfold");
    EXPECT_EQ(question.Text, RestoreQuestion3);
    EXPECT_EQ(question.Buttons, (QStringList{"Restore", "Discard"}));
    EXPECT_EQ(question.DefaultResult, 1);

    // As a start shows a catalogue: the first category and its links.
    EXPECT_EQ(window->lstCategory->ItemIndex(), 0);
    EXPECT_EQ(Links(), (std::vector<std::string>{"gallery"}));
    EXPECT_EQ(window->Entries->text(), "Entries (1)");
    EXPECT_TRUE(window->btnEditCat->isEnabled());
    EXPECT_TRUE(window->btnEditEnt->isEnabled());
    EXPECT_EQ(CatalogueShown(), changed);
    EXPECT_EQ(CheckInvariants(), "");
    EXPECT_TRUE(DataFilesUntouched());

    // A new category still takes an ID above every one seen.
    NewCategory("Newer");
    EXPECT_EQ(CatTable[FindCatSlot("Newer")].ID, recoveredID + 1);
    window->FlushRecovery();
    // The count goes on from the restored record: three changes made in the run that was cut short
    // and one in this one.
    EXPECT_EQ(Recorded()->Changes, 4);

    window->btnExit->click();
    EXPECT_FALSE(RecoveryPresent());
    // This run was left through "Exit", so no record may remain for the next start to ask about.
    // The catalogue shown after it comes from the saved files alone.
    EndRunWithoutLeaving();
    Start();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(CatalogueShown(), "Art: gallery\nNewer:\nNews: paper\nRecovered: saved link\n");
}

TEST_F(RecoveryTest, DiscardRemovesTheRecordAndKeepsTheCatalogueAsSaved)
{
    StartOnSample();
    MakeThreeChanges();
    EndRunWithoutLeaving();
    // The question comes up during Start(), so its answer must be set before. Here 2 is "Discard".
    messages.Answer(2);
    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text, RestoreQuestion3);
    EXPECT_FALSE(RecoveryPresent());
    EXPECT_EQ(CatalogueShown(), sample);
    EXPECT_TRUE(DataFilesUntouched());
}

TEST_F(RecoveryTest, ChangesMadeOnOtherFilesAreNeverAppliedOverThem)
{
    for (const bool keepAside : {true, false}) {
        SCOPED_TRACE(keepAside);
        // The second pass needs an empty folder: the file kept aside by the first would otherwise
        // be counted again.
        for (const fs::directory_entry& file : fs::directory_iterator(".")) fs::remove(file.path());
        StartOnSample();
        MakeThreeChanges();
        EndRunWithoutLeaving();
        // linkfold-cli, say, saved another catalogue since.
        WriteCategories({{5, "Elsewhere"}});
        // With other contents in the data files, their fingerprint no longer matches the one in
        // the record. The changes therefore belong to a catalogue that is gone, and the window may
        // offer to keep them but not to restore them.
        WriteEntries({{5, "changed"}});
        const std::string recorded = ReadBytes(RecoveryFile);
        const std::string categories = ReadBytes(CategoryFile);

        // When no answer is set, the default is taken, which is "Keep aside": the first button
        // loses nothing.
        if (!keepAside) messages.Answer(2);
        Start();
        ASSERT_EQ(messages.Shown().size(), 1u);
        const ShownMessage& question = messages.Shown()[0];
        EXPECT_EQ(question.Kind, MessageKind::Choice);
        EXPECT_EQ(question.Buttons, (QStringList{"Keep aside", "Discard"}));
        EXPECT_EQ(question.DefaultResult, 1);
        // The name of the file kept aside ends in a part made at run time, so the text is compared
        // up to that part and after it. The whole name is checked further down against the file
        // that was really made.
        const QString start = "Linkfold did not close properly last time, but the catalogue's files have changed "
                              "since (by linkfold-cli or another copy of Linkfold), so the 3 changes made then "
                              "cannot be restored over them.\r\rKeep them aside as \"linkfold.recovery-unsaved-";
        EXPECT_TRUE(question.Text.startsWith(start)) << question.Text.toStdString();
        EXPECT_TRUE(question.Text.endsWith("\", or discard them?")) << question.Text.toStdString();

        EXPECT_EQ(CatalogueShown(), "Elsewhere: changed\n");
        EXPECT_EQ(ReadBytes(CategoryFile), categories);
        EXPECT_FALSE(RecoveryPresent());
        std::vector<std::string> aside;
        for (const fs::directory_entry& file : fs::directory_iterator("."))
            if (file.path().filename().string().rfind("linkfold.recovery-unsaved-", 0) == 0)
                aside.push_back(file.path().filename());
        if (keepAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(question.Text.contains(QString::fromStdString(aside[0]) + "\""));
            // Keeping aside must preserve the record byte for byte, so that nothing in it is lost
            // with the new name.
            EXPECT_EQ(ReadBytes(aside[0]), recorded);
        } else {
            EXPECT_TRUE(aside.empty());
        }
    }
}

TEST_F(RecoveryTest, ARecordOfWorkThatWasSavedIsRemovedWithoutAQuestion)
{
    // The run saved and ended before it could remove its record.
    StartOnSample();
    MakeThreeChanges();
    window->FlushRecovery();
    const std::string recorded = ReadBytes(RecoveryFile);
    window->btnExit->click();
    // Puts the record back after "Exit" has saved and removed it. Its fingerprint is that of the
    // files before the save, so it does not match them now, but its changes are already in them.
    // The next start must see that and ask nothing.
    WriteBytes(RecoveryFile, recorded);
    EndRunWithoutLeaving();

    Start();
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(RecoveryPresent());
    EXPECT_EQ(CatalogueShown(), changed);
}

TEST_F(RecoveryTest, ARecordThatCannotBeReadIsNamedAndLeftAlone)
{
    WriteCategories({{1, "Art"}});
    // The first line looks like a record's and the rest is cut short, so the file must be found
    // out by its contents, not by its heading.
    WriteBytes(RecoveryFile, "LINKFOLD RECOVERY 1\nnot whole");
    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
    EXPECT_EQ(messages.Shown()[0].Text,
              "Linkfold did not close properly last time, but the record of the changes made then cannot be "
              "read (Cannot read linkfold.recovery: it is not a whole record of changes). It was left as it "
              "is.\r\rUntil it is moved out of " +
                  QString::fromStdString(WorkingFolderName()) +
                  ", the changes made now are not kept for a restart, and linkfold-cli does not change the "
                  "catalogue.");
    NewCategory("More");
    window->FlushRecovery();
    // A record that cannot be read must not keep the window from being left, and leaving must not
    // remove it as it would remove a record of its own.
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadBytes(RecoveryFile), "LINKFOLD RECOVERY 1\nnot whole");
}

TEST_F(RecoveryTest, ARecordThatCannotBeWrittenIsToldOnce)
{
    StartOnSample();
    // The name given to the hook may carry a folder, so its last part is compared. Other files are
    // still written as usual.
    SetFileFaultHook([](FileOp op, const std::string& name) {
        return op == FileOp::Write && fs::path(name).filename() == RecoveryFile ? ENOSPC : 0;
    });
    NewCategory("One");
    NewCategory("Two");
    window->FlushRecovery();
    SetFileFaultHook({});
    // Flushing waits for the writes, but the report of a failure reaches the window through the
    // event loop, which has to run once before the messages are counted. Two categories were made,
    // and one report must come of it.
    QCoreApplication::processEvents();
    const std::vector<ShownMessage> reports = Shown(MessageKind::ErrorReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Text.contains("linkfold.recovery: No space left on device."))
        << reports[0].Text.toStdString();
    EXPECT_TRUE(
        reports[0].Text.endsWith("The changes made now are not kept for a restart; \"Exit\" saves them as always."));
    EXPECT_FALSE(RecoveryPresent());
}

TEST_F(RecoveryTest, TheCommandLineChangesNothingWhileARecordWaits)
{
    WriteBookmarksFile();
    StartOnSample();
    MakeThreeChanges();
    EndRunWithoutLeaving();
    const std::string recorded = ReadBytes(RecoveryFile);

    // Both commands would write the data files. Each must be refused with the same words, and the
    // record must be left for the window to deal with.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"import-bookmarks", "bookmarks.html"}, {"check", "--upgrade"}}) {
        std::ostringstream out, err;
        EXPECT_NE(cli::RunCli(command, out, err), 0) << command[0];
        EXPECT_EQ(err.str(), "linkfold-cli: The catalogue in " + WorkingFolderName() +
                                 " has unsaved changes of a Linkfold window that did not close properly, kept in " +
                                 WorkingFolderName() +
                                 "/linkfold.recovery. Open Linkfold on that folder to "
                                 "restore or discard them, then try again. Nothing was changed.\n")
            << command[0];
    }
    EXPECT_TRUE(DataFilesUntouched());
    EXPECT_EQ(ReadBytes(RecoveryFile), recorded);

    // Reading goes on as before.
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"list"}, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "Art\n  gallery - http://example.org/gallery\n  museum - http://example.org/museum\n"
                         "News\n  paper - http://example.org/paper\n");

    // Once the window has offered it back, the command line works again.
    Start();
    // Start() took the default answer and restored the changes, so "Exit" saves them and removes
    // the record that blocked the import.
    window->btnExit->click();
    window.reset();
    // reset() has destroyed the window, so the global must not go on pointing to it.
    frmMain = nullptr;
    std::ostringstream out2, err2;
    EXPECT_EQ(cli::RunCli({"import-bookmarks", "bookmarks.html"}, out2, err2), 0) << err2.str();
}

// Whatever keeps a record from being read, the window says so in words,
// restores nothing, and writes no record over it for the rest of the run.
TEST_F(RecoveryTest, NoRecordIsWrittenOverOneThatCouldNotBeRead)
{
    StartOnSample();
    MakeThreeChanges();
    EndRunWithoutLeaving();
    const std::string good = ReadBytes(RecoveryFile);
    std::string otherSum = good;
    // Flipping the lowest bit of the last byte leaves the length and the rest as they were, so
    // only the checksum can show that the record is not whole.
    otherSum.back() ^= 1;
    // Makes a preparation that lets the reading of the recovery file throw. The hook returns 0 for
    // other operations, which lets them go ahead, and it stays set until Start() has tried to read
    // the record.
    const auto throwing = [](const std::function<void()>& raise) {
        return [raise] {
            SetFileFaultHook([raise](FileOp op, const std::string& name) {
                if (op == FileOp::Read && name == RecoveryFile) raise();
                return 0;
            });
        };
    };
    const std::string notWhole = "Cannot read linkfold.recovery: it is not a whole record of changes";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"1 GB",
         [] {
             const int fd = ::open(RecoveryFile, O_WRONLY | O_TRUNC);
             // Growing a file this way writes no data, so the gigabyte takes next to no disk
             // space. It is 1 << 30 = 1073741824 bytes, the size named in the expected message,
             // and must be turned down for its size alone.
             ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
             ::close(fd);
         },
         "Cannot read linkfold.recovery: at 1073741824 bytes it is larger than any record of changes can be "
         "(125972 bytes)"},
        {"cut at a tenth", [&] { WriteBytes(RecoveryFile, good.substr(0, good.size() / 10)); }, notWhole},
        {"cut at nine tenths", [&] { WriteBytes(RecoveryFile, good.substr(0, good.size() * 9 / 10)); }, notWhole},
        {"another checksum", [&] { WriteBytes(RecoveryFile, otherSum); }, notWhole},
        {"no memory", throwing([] { throw std::bad_alloc(); }),
         "Cannot read linkfold.recovery: there is not enough memory to read it"},
        {"any other exception", throwing([] { throw std::runtime_error("the disk went away"); }),
         "Cannot read linkfold.recovery: the disk went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils a fresh copy of the good record, so the faults do not add up.
        WriteBytes(RecoveryFile, good);
        c.make();
        // Taken after the damage is done and before the window starts, so it covers the whole run:
        // the start, a change and the leaving.
        const Stamp before = StampOf(RecoveryFile);
        NewRun();
        Start();
        SetFileFaultHook({});
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
        const QString text = messages.Shown()[0].Text;
        EXPECT_TRUE(text.contains(" cannot be read (" + QString::fromStdString(c.reason) + "). It was left as it is."))
            << text.toStdString();
        EXPECT_EQ(CatalogueShown(), sample);

        NewCategory("More");
        window->FlushRecovery();
        // Leaving without saving keeps the data files as the sample. With "More" saved in them,
        // the next case would not show the sample catalogue.
        window->chkSave->setChecked(false);
        window->btnExit->click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(StampOf(RecoveryFile), before);
    }
}

// A record with a valid checksum whose tables no run on these files could
// have made is never restored; the question keeps it aside or discards it.
TEST_F(RecoveryTest, ARecordThatDoesNotFitTheFilesIsOnlyKeptAsideOrDiscarded)
{
    const struct {
        const char* what;
        std::string categories, entries;
        std::string fault;
        int answer;  // 1 keep aside, 2 discard
        // The defaults suit a record of three changes. The last case counts one change and gives
        // its own texts, so that the singular wording is checked as well.
        std::int32_t changes = 3;
        const char* said = "the 3 changes made then cannot be restored: their record";
        const char* keep = "Keep them aside";
    } cases[] = {
        {"an ID twice", CategoryBytes(1, "Art") + CategoryBytes(3, "X") + CategoryBytes(3, "Y"), "",
         "it holds category ID 3 twice", 1},
        {"a link without its category", CategoryBytes(1, "Art"), EntryBytes(5, "lost", "l.example"),
         "it holds a link in category ID 5, which it does not hold", 2},
        {"ID 0", CategoryBytes(0, "Zero"), "", "it holds category ID 0, which the data files do not", 1},
        {"one change", CategoryBytes(0, "Zero"), "", "it holds category ID 0, which the data files do not", 2, 1,
         "the 1 change made then cannot be restored: its record", "Keep it aside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& file : fs::directory_iterator(".")) fs::remove(file.path());
        StartOnSample();
        NewRun();
        // The fingerprint is that of the files in the folder and the encoding adds a proper
        // checksum, so the tables are all that is wrong with the record. It must be refused for
        // what it holds.
        const RecoveryRecord record{FingerprintDataFiles(), c.changes, 3, c.categories, c.entries};
        const std::string bytes = EncodeRecovery(record);
        WriteBytes(RecoveryFile, bytes);

        messages.Answer(c.answer);
        Start();
        ASSERT_EQ(messages.Shown().size(), 1u);
        const ShownMessage& question = messages.Shown()[0];
        EXPECT_EQ(question.Kind, MessageKind::Choice);
        EXPECT_EQ(question.Buttons, (QStringList{"Keep aside", "Discard"}));
        EXPECT_EQ(question.DefaultResult, 1);
        const QString start = QStringLiteral("Linkfold did not close properly last time, but ") + c.said +
                              " does not fit the catalogue's files (" + QString::fromStdString(c.fault) + ").\r\r" +
                              c.keep + " as \"linkfold.recovery-unsaved-";
        EXPECT_TRUE(question.Text.startsWith(start)) << question.Text.toStdString();
        EXPECT_TRUE(question.Text.endsWith(QStringLiteral("\", or discard ") + (c.changes == 1 ? "it?" : "them?")))
            << question.Text.toStdString();
        EXPECT_EQ(CatalogueShown(), sample);
        EXPECT_EQ(CheckInvariants(), "");
        EXPECT_FALSE(RecoveryPresent());
        int aside = 0;
        for (const fs::directory_entry& file : fs::directory_iterator("."))
            if (file.path().filename().string().rfind("linkfold.recovery-unsaved-", 0) == 0) {
                ++aside;
                // A record that cannot be restored is still kept exactly as it was written.
                EXPECT_EQ(ReadBytes(file.path()), bytes);
            }
        EXPECT_EQ(aside, c.answer == 1 ? 1 : 0);
        EXPECT_TRUE(DataFilesUntouched());
    }
}

TEST_F(RecoveryTest, TheChangeCounterStopsAtItsHighestAndStillReadsBack)
{
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    StartOnSample();
    NewRun();
    // NewRun() starts without a catalogue in the tables, so they are filled by hand here. The
    // record made from them then holds the sample with the highest count there can be.
    LoadCategories({});
    LoadEntries();
    WriteBytes(RecoveryFile, EncodeRecovery(RecordOfTables(FingerprintDataFiles(), most)));
    NewRun();
    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text,
              "Linkfold did not close properly last time. Restore the 2147483647 changes made then?");
    // Two more changes after 2147483647. One step further would overflow a 32-bit count, so it
    // must stay where it is, while the changes themselves are still recorded and come back at the
    // next start.
    NewCategory("One more");
    NewCategory("And another");
    EndRunWithoutLeaving();
    ASSERT_EQ(Recorded()->Changes, most);
    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text,
              "Linkfold did not close properly last time. Restore the 2147483647 changes made then?");
    EXPECT_EQ(CatalogueShown(), "And another:\nArt: gallery museum\nNews: paper\nOne more:\n");
}

TEST_F(RecoveryTest, AFailedRemovalOfTheRecordIsSaid)
{
    const auto refuseRemoval = [] {
        SetFileFaultHook([](FileOp op, const std::string& name) {
            return op == FileOp::Remove && name == RecoveryFile ? EACCES : 0;
        });
    };
    // Leaving: the window goes all the same, and says what stays.
    StartOnSample();
    MakeThreeChanges();
    // The record must be on disk before removals are refused, or there would be nothing whose
    // removal could fail.
    window->FlushRecovery();
    refuseRemoval();
    // Without a save the data files keep their fingerprint, so the record that stays still fits
    // them and the next start can offer it for restoring.
    window->chkSave->setChecked(false);
    window->btnExit->click();
    SetFileFaultHook({});
    EXPECT_FALSE(window->isVisible());
    const std::vector<ShownMessage> reports = Shown(MessageKind::ErrorReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, "Cannot remove linkfold.recovery: Permission denied. It stays in " +
                                   QString::fromStdString(WorkingFolderName()) + " until it is removed.");
    ASSERT_TRUE(Recorded());

    // Discarding at the start: the record stays, and no record of this run
    // is written over it.
    NewRun();
    messages.Answer(2);
    refuseRemoval();
    Start();
    SetFileFaultHook({});
    // First the question, answered with "Discard", then the report that the record could not be
    // removed.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].Text, RestoreQuestion3);
    EXPECT_EQ(messages.Shown()[1].Kind, MessageKind::ErrorReport);
    EXPECT_TRUE(messages.Shown()[1].Text.startsWith(
        "Cannot remove linkfold.recovery: Permission denied. The record of the changes made then stays in " +
        QString::fromStdString(WorkingFolderName()) + "; until it is moved out, the changes made now are not kept"))
        << messages.Shown()[1].Text.toStdString();
    EXPECT_EQ(CatalogueShown(), sample);
    // The record now belongs to nobody's running work, but it is still there. The stamp shows that
    // the change made next does not replace it.
    const Stamp before = StampOf(RecoveryFile);
    NewCategory("More");
    window->FlushRecovery();
    EXPECT_EQ(StampOf(RecoveryFile), before);
}

TEST_F(RecoveryTest, TheStartClearsWhatKilledWritesLeftAndStillOffersTheRecord)
{
    StartOnSample();
    MakeThreeChanges();
    EndRunWithoutLeaving();
    // A process that is really running, so that the name of the second file below holds a live
    // process ID.
    const Sleeper writing;
    // The number after "linkfold-" is the ID of the process that was writing. A file of a process
    // that has ended is a leftover and must go, while one of a running process may still be in use
    // and must stay.
    const std::string stale = "linkfold.recovery.linkfold-" + std::to_string(EndedProcessId()) + "-4.tmp";
    const std::string live = "linkfold.recovery.linkfold-" + std::to_string(writing.Pid()) + "-1.tmp";
    WriteBytes(stale, "half a record");
    WriteBytes(live, "a write under way");
    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Text, RestoreQuestion3);
    EXPECT_EQ(CatalogueShown(), changed);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(ReadBytes(live), "a write under way");
}

// As root, the test gives the record to another user; elsewhere no file of
// another user can be made.
TEST_F(RecoveryTest, AnotherUsersRecordIsNamedNeverAppliedAndBlocksNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const uid_t other = 65534;
    WriteBookmarksFile();
    StartOnSample();
    MakeThreeChanges();
    EndRunWithoutLeaving();
    ASSERT_EQ(::chown(RecoveryFile, other, other), 0);
    // Taken after the change of owner, so it describes the file as the window finds it.
    const Stamp before = StampOf(RecoveryFile);
    const QString owner = QString::fromStdString(UserName(other));

    Start();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].Kind, MessageKind::Plain);
    EXPECT_EQ(messages.Shown()[0].Text,
              "The folder " + QString::fromStdString(WorkingFolderName()) +
                  " holds a record of unsaved changes, \"linkfold.recovery\", that belongs to another user (" + owner +
                  "). It was neither restored nor removed.\r\rUntil it is moved out of " +
                  QString::fromStdString(WorkingFolderName()) + ", the changes made now are not kept for a restart.");
    EXPECT_EQ(CatalogueShown(), sample);
    NewCategory("Mine");
    window->FlushRecovery();
    // Nothing is saved, so the import further down is what changes the data files, and the check
    // after it can tell.
    window->chkSave->setChecked(false);
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(StampOf(RecoveryFile), before);
    EXPECT_TRUE(DataFilesUntouched());
    window.reset();
    frmMain = nullptr;

    std::ostringstream out, err;
    // A record of one's own would make this command refuse. One of another user must cost no more
    // than a warning, and the import goes ahead.
    EXPECT_EQ(cli::RunCli({"import-bookmarks", ImportFile}, out, err), 0) << err.str();
    // Takes the first line with its line break, since the import may write more after the warning.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n') + 1),
              "Warning: " + WorkingFolderName() + "/linkfold.recovery belongs to another user (" + owner.toStdString() +
                  "): it is no record of your unsaved changes, and was left as it is.\n");
    EXPECT_EQ(StampOf(RecoveryFile), before);
    EXPECT_FALSE(DataFilesUntouched());

    // One put at the name during a run is not that run's to remove.
    fs::remove(RecoveryFile);
    NewRun();
    Start();
    NewCategory("Mine");
    window->FlushRecovery();
    // The window has written its own record, which then changes hands while the window is open. On
    // leaving it must look at the owner again, leave the file and report no failure.
    ASSERT_EQ(::chown(RecoveryFile, other, other), 0);
    window->chkSave->setChecked(false);
    window->btnExit->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Shown(MessageKind::ErrorReport).empty());
    EXPECT_TRUE(RecoveryOfAnotherUser());
}

}  // namespace
}  // namespace linkfold::test
