// The main window: the category list and the link list with their buttons,
// the command buttons, "Save File" and the colour preview.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/folderlock.h"
#include "ui/recoverykeeper.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace linkfold {

class LfListBox;
class LinkCheckDialog;
struct HttpsUpgradeChoice;
struct ArchivedCopyChoice;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The program's run step: takes the data folder's lock, which the window
    // keeps until it is destroyed, runs the start-up sequence (FormShow) once,
    // behind the error guard, and shows the window whatever it loaded, at its
    // designed place or as near it as the screen allows (MoveOnScreen). When
    // the folder is locked elsewhere it says so, reads nothing, shows nothing
    // and returns false.
    bool ShowMainWindow();

    // Controls, named as their objectName.
    QLabel* Label1;
    QLabel* Entries;
    QFrame* Shape1;
    QLabel* lblColor1;
    QLabel* lblColor2;
    QLabel* Label2;
    LfListBox* lstCategory;
    QPushButton* btnNewCat;
    QPushButton* btnEditCat;
    QPushButton* btnDelCat;
    LfListBox* lstEntry;
    QPushButton* btnNewEnt;
    QPushButton* btnEditEnt;
    QPushButton* btnDelEnt;
    QPushButton* btnExit;
    QPushButton* btnBuild;
    QCheckBox* chkSave;
    QPushButton* btnInfo;
    QPushButton* Button1;  // "Verify": enabled while the catalogue holds a link
    QPushButton* btnOptions;
    QPushButton* Button3;  // "Browser"

    // Window handlers.
    void FormCreate();
    void FormShow();

    // The lists (menumain_lists.cpp).
    void FillCategoryList();
    std::int32_t SelectedCatID() const;
    void FillEntryList(std::int32_t catID);
    void lstCategoryClick();
    // The tool tip of the link at a position of the link list: its whole
    // address as the page opens it.
    static QString EntryToolTip(int position);
    // Selects the category of the link in EntTable slot and that link, as a
    // person's clicks would; false when the link is deleted or in no category.
    bool SelectLink(std::int32_t slot);

    // Commands of this window (menumain.cpp). "Exit" closes the window; the
    // close runs the exit sequence.
    void btnExitClick();
    void btnBuildClick();
    void btnInfoClick();

    // Category commands (menumain_catcmds.cpp).
    void btnNewCatClick();
    void btnEditCatClick();
    void btnDelCatClick();
    // CatTable slot of the selected category item (position + 1); throws
    // std::logic_error when none is selected.
    std::int32_t SelectedCatSlot() const;
    // Entry commands (menumain_entcmds.cpp).
    void btnNewEntClick();
    void btnEditEntClick();
    void btnDelEntClick();
    // The Options command (menumain_options.cpp).
    void btnOptionsClick();
    // "Verify" and "Browser" (menumain_webcmds.cpp): the links checked over
    // the network, the page opened in the desktop's web browser.
    void Button1Click();
    void Button3Click();
    // Verify is enabled while some category holds a live link.
    void EnableVerify();
    // What the person chose in the Verify dialog: a link to see, selected as
    // a person's clicks would (a link gone since the check is said to be
    // gone); verified https addresses to use, each like an Edit of the
    // address. The latter returns for each choice "" when the link took it,
    // otherwise why not.
    void ShowCheckedLink(std::int32_t slot, const QString& category, const QString& name);
    std::vector<std::string> UseHttpsUpgrades(const std::vector<HttpsUpgradeChoice>& chosen);
    // A web archive's copy of a link in place of its address, like an Edit
    // of the address: "" when the link took it, otherwise why not.
    std::string UseArchivedCopy(const ArchivedCopyChoice& chosen);

    // The Info message, with its two CR characters between the sentences.
    static QString InfoText();

    // Every command that changes the catalogue ends here: the change is
    // counted and the recovery file rewritten from the tables, on a thread
    // of its own (RecoveryKeeper).
    void CatalogueChanged();
    // Waits until the recovery file holds the last change.
    void FlushRecovery();

    // The exit sequence for an end of the run that cannot ask anything (a
    // signal to end, the end of the session): the listing, then the save
    // when "Save File" is ticked. Where "Exit" would ask before a save that
    // drops what was not loaded, the data files are kept, and so is the
    // recovery file, for the next start. What fails is told on standard
    // error. The window is left either way; false when the save failed.
    bool EndWithoutQuestions();

protected:
    // Every way of closing the window (Exit, the close box, the window
    // manager) runs the exit sequence; when it fails or the user keeps the
    // files, the window stays open.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    bool TakeFolderLock();
    // The listing, then the save when "Save File" is ticked. False when the
    // user chose to keep the files as they are; a failure throws.
    bool ExitSequence();
    // The window opens on the first category with its links listed.
    void ShowFirstCategory();
    // The work of a run that did not end properly, restored into the tables,
    // shown as a start shows a catalogue.
    void ShowRestoredCatalogue();

    std::optional<DataFolderLock> folderLock_;
    // Declared after the lock: its last write ends before the lock goes.
    RecoveryKeeper recovery_;
    bool shown_ = false;    // the start-up sequence has run
    bool left_ = false;     // the exit sequence has completed since the window was shown
    bool exiting_ = false;  // the exit sequence is running (its question may be open)
};

// The program's main window; the dialogs' references sit beside it in forms.h.
extern TfrmMain* frmMain;

// The main window's Verify dialog, created the first time it is asked for,
// with the window acting on what the person chooses in it.
LinkCheckDialog& LinkCheckDialogOf(TfrmMain& main);

}  // namespace linkfold
