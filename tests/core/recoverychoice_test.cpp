// What a start does with a recovery file an earlier run left: the choice for
// each set of findings, and the findings looked for in a real folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/datafiles.h"
#include "catalogue/edits.h"
#include "catalogue/ordering.h"
#include "catalogue/recoverychoice.h"
#include "recordbytes.h"
#include "savedcatalogue.h"
#include "testsupport.h"

namespace linkfold {
namespace {

using namespace test;
using Choice = RecoveryChoice;

TEST(RecoveryChoiceTest, EachSetOfFindingsLeadsToItsChoice)
{
    // Present, another user's, readable, made on these files, fits them,
    // saved in them. A finding after the one that decides is not looked
    // for, and changes nothing where it is given.
    const struct {
        RecoveryFindings found;
        Choice choice;
    } cases[] = {
        {{false, false, false, false, false, false}, Choice::KeepNew},
        {{false, true, true, true, true, true}, Choice::KeepNew},
        {{true, true, false, false, false, false}, Choice::LeaveOthers},
        {{true, true, true, true, true, true}, Choice::LeaveOthers},
        {{true, false, false, false, false, false}, Choice::LeaveUnreadable},
        {{true, false, false, true, true, true}, Choice::LeaveUnreadable},
        {{true, false, true, true, true, false}, Choice::OfferRestore},
        {{true, false, true, true, true, true}, Choice::OfferRestore},
        {{true, false, true, true, false, false}, Choice::AskAsideMisfit},
        {{true, false, true, true, false, true}, Choice::AskAsideMisfit},
        {{true, false, true, false, false, true}, Choice::RemoveSaved},
        {{true, false, true, false, true, true}, Choice::RemoveSaved},
        {{true, false, true, false, false, false}, Choice::AskAsideChanged},
        {{true, false, true, false, true, false}, Choice::AskAsideChanged},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ChooseRecovery(cases[i].found), cases[i].choice) << "case " << i;
}

class LookForRecoveryTest : public InTempDir {
protected:
    // "category.dat" and "entry.dat" loaded as a start loads them.
    static void Load()
    {
        ResetCatalogue();
        ForgetLoad();
        LoadCategories({});
        SortCategories();
        LoadEntries();
    }
};

TEST_F(LookForRecoveryTest, TheFindingsOfAFolderAndWhatTheyLeadTo)
{
    const std::string categories = CategoryBytes(1, "Art") + CategoryBytes(2, "News");
    const std::string entries = EntryBytes(1, "museum", "m.example");
    // Records of a run on those files.
    const auto run = [&](std::uint64_t fingerprint, bool fitting) {
        WriteBytes(CategoryFile, categories);
        WriteBytes(EntryFile, entries);
        Load();
        AppendCategory("Fresh");
        RecoveryRecord record = RecordOfTables(fingerprint, 2);
        if (!fitting) record.LastCatID = 1;  // below the files' highest ID
        return EncodeRecovery(record);
    };
    WriteBytes(CategoryFile, categories);
    WriteBytes(EntryFile, entries);
    Load();
    const std::uint64_t start = FingerprintDataFiles();
    const std::string fitting = run(start, true);
    const std::string misfit = run(start, false);
    const std::string elsewhere = run(start + 1, true);

    const struct {
        const char* what;
        std::string record;  // empty: no file
        bool savedInTheFiles;
        Choice choice;
        std::string failure, misfit;
    } cases[] = {
        {"none", "", false, Choice::KeepNew, "", ""},
        {"not a record", "garbage", false, Choice::LeaveUnreadable,
         "Cannot read linkfold.recovery: it is not a whole record of changes", ""},
        {"made on these files", fitting, false, Choice::OfferRestore, "", ""},
        {"made on these files, not fitting them", misfit, false, Choice::AskAsideMisfit, "",
         "its highest category ID handed out, 1, is below the data files' 2"},
        {"made on other files", elsewhere, false, Choice::AskAsideChanged, "", ""},
        {"made on other files, then saved", elsewhere, true, Choice::RemoveSaved, "", ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(RecoveryFile);
        WriteBytes(CategoryFile, categories);
        WriteBytes(EntryFile, entries);
        if (c.savedInTheFiles) {  // as the save of that run wrote them
            const RecoveryRecord saved = *DecodeRecovery(c.record);
            WriteBytes(CategoryFile, saved.Categories);
            WriteBytes(EntryFile, saved.Entries);
        }
        Load();
        if (!c.record.empty()) WriteBytes(RecoveryFile, c.record);
        const std::string tables = CatalogueText();
        const std::uint64_t now = FingerprintDataFiles();

        const FoundRecovery found = LookForRecovery(now);
        EXPECT_EQ(ChooseRecovery(found.Findings), c.choice) << c.what;
        EXPECT_EQ(found.ReadFailure, c.failure) << c.what;
        EXPECT_EQ(found.Misfit, c.misfit) << c.what;
        EXPECT_EQ(found.Record.has_value(), found.Findings.Readable) << c.what;
        if (found.Record) {
            EXPECT_EQ(found.Record->Changes, 2) << c.what;
        }
        // Looking changes nothing: not the file, not the tables.
        EXPECT_EQ(RecoveryPresent(), !c.record.empty()) << c.what;
        if (!c.record.empty()) {
            EXPECT_EQ(ReadBytes(RecoveryFile), c.record) << c.what;
        }
        EXPECT_EQ(CatalogueText(), tables) << c.what;
    }
}

}  // namespace
}  // namespace linkfold
