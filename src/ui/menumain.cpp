// The main window: its controls, the start-up sequence, "Exit", "Build Menu"
// and "Info".
#include "ui/menumain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdio>

#include "catalogue/catalogueerror.h"
#include "catalogue/datafiles.h"
#include "catalogue/recovery.h"
#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "settings/colors.h"
#include "settings/contact.h"
#include "settings/pagesettings.h"
#include "ui/foldertitle.h"
#include "ui/platform/controls.h"
#include "ui/platform/errorguard.h"
#include "ui/platform/formfont.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/labelcolors.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/screenplace.h"

namespace linkfold {

TfrmMain* frmMain = nullptr;

namespace {

// The window's top-left corner as designed, kept when it fits the screen.
constexpr QPoint DesignedPosition(85, 107);
constexpr int ClientWidth = 532;
constexpr int ClientHeight = 309;
constexpr int ListItemHeight = 13;

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, Qt::Alignment alignment, int left, int top,
                  int width, int height)
{
    auto* label = Place(new QLabel(QString::fromLatin1(caption), parent), name, left, top, width, height);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// What a load left out of file, in the user's words; empty when nothing.
QString LoadText(const char* file, const LoadReport& report)
{
    return QString::fromStdString(DescribeLoad(file, report));
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(MainWindowTitle());
    setFont(FormFont());
    setFixedSize(ClientWidth, ClientHeight);
    MoveOnScreen(*this, DesignedPosition);
    CreateControls();
    ConnectHandlers();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

// Every control at its fixed place, in creation order; then the tab order.
void TfrmMain::CreateControls()
{
    Label1 = MakeLabel(this, "Label1", "Categories", Qt::AlignHCenter, 88, 0, 81, 13);
    // Wide enough for the longest count, "Entries (400)".
    Entries = MakeLabel(this, "Entries", "Entries", Qt::AlignLeft, 368, 0, 65, 13);

    Shape1 = Place(new QFrame(this), "Shape1", 8, 233, 515, 2);
    Shape1->setFrameShape(QFrame::NoFrame);
    QPalette rule = Shape1->palette();
    rule.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(rule);
    Shape1->setAutoFillBackground(true);

    // The two cells meet: the first ends where the second begins.
    lblColor1 = MakeLabel(this, "lblColor1", "Color 1", Qt::AlignHCenter, 364, 289, 36, 17);
    SetLabelBackground(lblColor1, clAqua);
    lblColor2 = MakeLabel(this, "lblColor2", "Color 2", Qt::AlignHCenter, 400, 289, 40, 17);
    SetLabelBackground(lblColor2, clLime);
    Label2 = MakeLabel(this, "Label2", "Title", Qt::AlignHCenter, 364, 272, 77, 17);
    Label2->setFont(TitleSampleFont());
    SetLabelBackground(Label2, clRed);
    SetLabelTextColor(Label2, clWhite);

    lstCategory = Place(new LfListBox(this), "lstCategory", 8, 16, 241, 177);
    lstCategory->SetItemHeight(ListItemHeight);
    btnNewCat = MakeButton(this, "btnNewCat", "New", 8, 200, 75, true);
    btnEditCat = MakeButton(this, "btnEditCat", "Edit", 91, 200, 75, false);
    btnDelCat = MakeButton(this, "btnDelCat", "Delete", 174, 200, 75, false);
    lstEntry = Place(new LfListBox(this), "lstEntry", 280, 16, 241, 177);
    lstEntry->SetItemHeight(ListItemHeight);
    lstEntry->SetToolTipSource(&TfrmMain::EntryToolTip);
    btnNewEnt = MakeButton(this, "btnNewEnt", "New", 280, 200, 75, true);
    btnEditEnt = MakeButton(this, "btnEditEnt", "Edit", 364, 200, 75, false);
    btnDelEnt = MakeButton(this, "btnDelEnt", "Delete", 448, 200, 75, false);
    btnExit = MakeButton(this, "btnExit", "Exit", 93, 240, 75, true);
    btnBuild = MakeButton(this, "btnBuild", "Build Menu", 10, 240, 75, true);
    chkSave = Place(new QCheckBox(QStringLiteral("Save File"), this), "chkSave", 96, 272, 73, 17);
    chkSave->setChecked(true);
    btnInfo = MakeButton(this, "btnInfo", "Info", 280, 240, 75, true);
    Button1 = MakeButton(this, "Button1", "Verify", 176, 240, 75, false);
    btnOptions = MakeButton(this, "btnOptions", "Options", 364, 240, 77, true);
    Button3 = MakeButton(this, "Button3", "Browser", 448, 240, 75, true);

    QWidget* const tabOrder[] = {lstCategory, btnNewCat,  btnEditCat, btnDelCat,  lstEntry,
                                 btnNewEnt,   btnEditEnt, btnDelEnt,  btnExit,    btnBuild,
                                 chkSave,     btnInfo,    Button1,    btnOptions, Button3};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

// Every handler runs behind the error guard.
void TfrmMain::ConnectHandlers()
{
    ConnectGuarded(lstCategory, &LfListBox::clicked, this, &TfrmMain::lstCategoryClick);
    ConnectGuarded(btnNewCat, &QPushButton::clicked, this, &TfrmMain::btnNewCatClick);
    ConnectGuarded(btnEditCat, &QPushButton::clicked, this, &TfrmMain::btnEditCatClick);
    ConnectGuarded(btnDelCat, &QPushButton::clicked, this, &TfrmMain::btnDelCatClick);
    ConnectGuarded(btnNewEnt, &QPushButton::clicked, this, &TfrmMain::btnNewEntClick);
    ConnectGuarded(btnEditEnt, &QPushButton::clicked, this, &TfrmMain::btnEditEntClick);
    ConnectGuarded(btnDelEnt, &QPushButton::clicked, this, &TfrmMain::btnDelEntClick);
    ConnectGuarded(btnExit, &QPushButton::clicked, this, &TfrmMain::btnExitClick);
    ConnectGuarded(btnBuild, &QPushButton::clicked, this, &TfrmMain::btnBuildClick);
    ConnectGuarded(btnInfo, &QPushButton::clicked, this, &TfrmMain::btnInfoClick);
    ConnectGuarded(btnOptions, &QPushButton::clicked, this, &TfrmMain::btnOptionsClick);
    ConnectGuarded(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    ConnectGuarded(Button3, &QPushButton::clicked, this, &TfrmMain::Button3Click);
}

void TfrmMain::FormCreate()
{
    CatCount = 0;
    EntCount = 0;
}

bool TfrmMain::ShowMainWindow()
{
    if (!shown_) {
        if (!TakeFolderLock()) return false;
        shown_ = true;
        Guarded([this] { FormShow(); });
        // Placed again now that the window exists and may know its frame.
        if (!windowHandle()) create();
        MoveOnScreen(*this, DesignedPosition);
    }
    left_ = false;
    show();
    return true;
}

// The window's hold on the data folder, taken before any file is read: no
// other window or command changes the files while it is open.
bool TfrmMain::TakeFolderLock()
{
    try {
        folderLock_.emplace(DataFolderLock::Acquire());
        return true;
    } catch (const FolderBusy& busy) {
        ShowErrorBox(QStringLiteral("The catalogue in %1 is already open in another Linkfold window, or "
                                    "another command is changing it.\r\rClose that window, or wait for "
                                    "the command to end, and start Linkfold again.")
                         .arg(QString::fromStdString(busy.Folder())));
    } catch (const std::exception& error) {
        ShowErrorReport(ErrorReportText(error.what()));
    }
    return false;
}

// The start-up sequence. The loads take what they can and say what they
// left; each report is shown and the sequence goes on.
void TfrmMain::FormShow()
{
    // The catalogue's own colours, or the defaults for what it has not.
    const QString colorNotice = QString::fromStdString(LoadPageSettings());
    if (!colorNotice.isEmpty()) ShowPlainBox(colorNotice);
    SetLabelBackground(lblColor1, Color1);
    SetLabelBackground(lblColor2, Color2);
    SetLabelTextColor(lblColor1, LinkColor);  // lblColor2 keeps the window's text colour

    const LoadReport categories = LoadCategories([this] {
        btnEditCat->setEnabled(true);
        btnDelCat->setEnabled(true);
    });
    const QString categoryText = LoadText(CategoryFile, categories);
    if (!categoryText.isEmpty()) ShowErrorBox(categoryText);
    FillCategoryList();

    lstEntry->Clear();
    const LoadReport entries = LoadEntries();
    const QString entryText = LoadText(EntryFile, entries);
    // A save that could not be finished keeps both files unread, and both
    // reports say so in the same words: once is enough.
    if (!entryText.isEmpty() && entryText != categoryText) ShowErrorBox(entryText);

    ShowFirstCategory();
    // The fingerprint of the files loaded, and the offer of the work of a
    // run that did not end properly.
    if (recovery_.Begin()) ShowRestoredCatalogue();
}

void TfrmMain::ShowFirstCategory()
{
    if (lstCategory->ItemIndex() >= 0) {
        FillEntryList(SelectedCatID());
        lstCategory->SetItemIndex(0);
        lstEntry->SetItemIndex(0);
    }
}

void TfrmMain::ShowRestoredCatalogue()
{
    btnEditCat->setEnabled(CatCount > 0);
    btnDelCat->setEnabled(CatCount > 0);
    FillCategoryList();
    lstEntry->Clear();
    Entries->setText(QStringLiteral("Entries"));
    btnEditEnt->setEnabled(false);
    btnDelEnt->setEnabled(false);
    ShowFirstCategory();
}

void TfrmMain::CatalogueChanged() { recovery_.Changed(); }

void TfrmMain::FlushRecovery() { recovery_.Flush(); }

void TfrmMain::btnExitClick() { close(); }

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // A window that never started has nothing to leave; one that has left
    // already is only being closed again.
    if (!shown_ || left_) {
        event->accept();
        return;
    }
    // A second close while the question of the first is open waits for it.
    if (exiting_) {
        event->ignore();
        return;
    }
    exiting_ = true;
    bool leave = false;
    Guarded([&] { leave = ExitSequence(); });
    exiting_ = false;
    if (!leave) {
        event->ignore();
        return;
    }
    left_ = true;
    event->accept();
}

bool TfrmMain::ExitSequence()
{
    // The listing is for reading only: when it cannot be written, that is
    // reported and the catalogue is still saved.
    try {
        WriteDebugListing();
    } catch (const CatalogueError& error) {
        ShowErrorReport(ErrorReportText(error.what()));
    }
    if (chkSave->isChecked()) {
        if (!CatalogueLoadedWhole()) {
            const QString question =
                QStringLiteral("Not all of the catalogue was loaded (%1), so saving now would lose "
                               "what was left out.\r\rSave anyway?")
                    .arg(QString::fromStdString(LoadShortfall()));
            if (ShowConfirmBox(question, ConfirmDefault::Cancel) != 1) return false;
        }
        SaveCatalogue();
    }
    // The run is left all the same: what stays is said.
    const std::string notRemoved = recovery_.Leave();
    if (!notRemoved.empty()) ShowErrorReport(QString::fromStdString(notRemoved));
    return true;
}

bool TfrmMain::EndWithoutQuestions()
{
    if (!shown_ || left_) return true;
    const auto tell = [](const std::string& text) { std::fprintf(stderr, "linkfold: %s\n", text.c_str()); };
    const std::string kept = recovery_.KeepsChanges() ? std::string(" The changes of this run are kept in ") +
                                                            RecoveryFile + " and offered at the next start."
                                                      : std::string();
    bool saved = true;
    try {
        WriteDebugListing();
    } catch (const std::exception& error) {
        tell(error.what());
    }
    const auto leaveRecovery = [&] {
        const std::string notRemoved = recovery_.Leave();
        if (!notRemoved.empty()) tell(notRemoved);
    };
    if (!chkSave->isChecked()) {
        leaveRecovery();
    } else if (!CatalogueLoadedWhole()) {
        FlushRecovery();
        tell("Not all of the catalogue was loaded (" + LoadShortfall() + "), so it was not saved." + kept);
    } else {
        try {
            SaveCatalogue();
        } catch (const std::exception& error) {
            FlushRecovery();
            tell(ErrorReportText(error.what()).toStdString() + kept);
            saved = false;
        }
        if (saved) leaveRecovery();
    }
    left_ = true;
    hide();
    return saved;
}

void TfrmMain::btnBuildClick()
{
    if (BuildMenuPage()) ShowPlainBox(QString::fromLatin1(EmptyCategoryNotice));
}

QString TfrmMain::InfoText()
{
    return QStringLiteral("Linkfold, version 1.00, was written by Tamsworth.") + QStringLiteral("\r\r") +
           QStringLiteral("Send bug reports or improvement suggestions to ") + QString::fromUtf8(ContactAddress) +
           QStringLiteral(".");
}

void TfrmMain::btnInfoClick() { ShowPlainBox(InfoText()); }

}  // namespace linkfold
