// The main window: the category list and the link list with their buttons,
// the command buttons, "Save File" and the colour preview.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace linkfold {

class LfListBox;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // The program's run step: the start-up sequence (FormShow) once, behind
    // the error guard, then the window becomes visible whatever it loaded.
    void ShowMainWindow();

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
    QPushButton* Button1;  // "Verify": never enabled
    QPushButton* btnOptions;
    QPushButton* Button3;  // "Browser": never enabled

    // Window handlers.
    void FormCreate();
    void FormShow();

    // The lists (menumain_lists.cpp).
    void FillCategoryList();
    std::int32_t SelectedCatID() const;
    void FillEntryList(std::int32_t catID);
    void lstCategoryClick();

    // Commands of this window (menumain.cpp).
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

    // The Info message, with its two CR characters between the sentences.
    static QString InfoText();

private:
    void CreateControls();
    void ConnectHandlers();
    void ReportLeftOut(const char* file, const char* what, int max, int leftOut);

    bool shown_ = false;
};

// The program's main window; the dialogs' references sit beside it in forms.h.
extern TfrmMain* frmMain;

} // namespace linkfold
