// The main window: the category list and the link list with their buttons,
// the command buttons, "Save File" and the colour preview.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "catalogue/folderlock.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace linkfold {

class LfListBox;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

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

    // The Info message, with its two CR characters between the sentences.
    static QString InfoText();

protected:
    // Every way of closing the window (Exit, the close box, the window
    // manager, the end of the session) runs the exit sequence; when it fails
    // or the user keeps the files, the window stays open.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    bool TakeFolderLock();
    // The listing, then the save when "Save File" is ticked. False when the
    // user chose to keep the files as they are; a failure throws.
    bool ExitSequence();

    std::optional<DataFolderLock> folderLock_;
    bool shown_ = false;    // the start-up sequence has run
    bool left_ = false;     // the exit sequence has completed since the window was shown
    bool exiting_ = false;  // the exit sequence is running (its question may be open)
};

// The program's main window; the dialogs' references sit beside it in forms.h.
extern TfrmMain* frmMain;

} // namespace linkfold
