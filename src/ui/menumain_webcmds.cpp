// "Verify" and "Browser": the two commands of the main window that reach
// beyond the catalogue, to the sites its links name and to the built page.
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "ui/linkcheckdialog.h"
#include "ui/menumain.h"
#include "ui/platform/browser.h"
#include "ui/platform/guardedconnect.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageboxes.h"

namespace linkfold {
namespace {

// A live link that some category shows: one the check would ask for.
bool AnyLinkInACategory()
{
    for (std::int32_t e = 1; e <= EntCount; ++e) {
        if (EntTable[e].Deleted) continue;
        for (std::int32_t c = 1; c <= CatCount; ++c)
            if (CatTable[c].ID == EntTable[e].CatID) return true;
    }
    return false;
}

}  // namespace

void TfrmMain::EnableVerify() { Button1->setEnabled(AnyLinkInACategory()); }

// Opens the Verify dialog and starts a check, or brings forward the one
// under way.
void TfrmMain::Button1Click()
{
    LinkCheckDialog& dialog = LinkCheckDialogOf(*this);
    if (!dialog.Checking()) dialog.StartCheck();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

LinkCheckDialog& LinkCheckDialogOf(TfrmMain& main)
{
    if (auto* dialog = main.findChild<LinkCheckDialog*>(QString(), Qt::FindDirectChildrenOnly)) return *dialog;
    auto* dialog = new LinkCheckDialog(main);
    ConnectGuarded(dialog, &LinkCheckDialog::LinkChosen, &main,
                   [&main](std::int32_t slot, const QString& category, const QString& name) {
                       main.ShowCheckedLink(slot, category, name);
                   });
    ConnectGuarded(dialog, &LinkCheckDialog::UpgradesChosen, &main,
                   [&main, dialog](const std::vector<HttpsUpgradeChoice>& chosen) {
                       dialog->UpgradesApplied(main.UseHttpsUpgrades(chosen));
                   });
    ConnectGuarded(dialog, &LinkCheckDialog::ArchivedCopyChosen, &main,
                   [&main, dialog](const ArchivedCopyChoice& chosen) {
                       dialog->ArchivedCopyApplied(main.UseArchivedCopy(chosen));
                   });
    return *dialog;
}

void TfrmMain::ShowCheckedLink(std::int32_t slot, const QString& category, const QString& name)
{
    if (!SelectLink(slot)) {
        ShowPlainBox(QStringLiteral("%1 / %2 is no longer in the catalogue.").arg(category, name));
        return;
    }
    raise();
    activateWindow();
}

// Each like an Edit of the link's address; a link changed since the check
// keeps its address.
std::vector<std::string> TfrmMain::UseHttpsUpgrades(const std::vector<HttpsUpgradeChoice>& chosen)
{
    std::vector<std::string> problems;
    problems.reserve(chosen.size());
    int written = 0;
    for (const HttpsUpgradeChoice& choice : chosen) {
        problems.push_back(UseCheckedUpgrade(choice.Slot, choice.Checked, choice.Upgrade));
        if (problems.back().empty()) ++written;
    }
    // Like an Edit: the recovery record takes the change.
    if (written > 0) CatalogueChanged();
    // The link list's copies hold the addresses that Edit shows.
    if (written > 0 && lstCategory->ItemIndex() >= 0) {
        const int selected = lstEntry->ItemIndex();
        FillEntryList(SelectedCatID());
        if (selected < lstEntry->Count()) lstEntry->SetItemIndex(selected);
    }
    return problems;
}

std::string TfrmMain::UseArchivedCopy(const ArchivedCopyChoice& chosen)
{
    std::string problem = linkfold::UseArchivedCopy(chosen.Slot, chosen.Checked, chosen.Archived);
    if (!problem.empty()) return problem;
    // Like an Edit: the recovery record takes the change, the link list shows it.
    CatalogueChanged();
    if (lstCategory->ItemIndex() >= 0) {
        const int selected = lstEntry->ItemIndex();
        FillEntryList(SelectedCatID());
        if (selected < lstEntry->Count()) lstEntry->SetItemIndex(selected);
    }
    return problem;
}

// The page as Build Menu last wrote it, in the data folder; nothing is written.
void TfrmMain::Button3Click()
{
    const QFileInfo page(QDir::current().absoluteFilePath(QString::fromLatin1(MenuFile)));
    if (!page.isFile()) {
        ShowPlainBox(QStringLiteral("The page %1 has not been built yet.\r\rPress \"Build Menu\" to build it, "
                                    "then \"Browser\" to open it.")
                         .arg(QString::fromLatin1(MenuFile)));
        return;
    }
    if (!OpenInBrowser(QUrl::fromLocalFile(page.absoluteFilePath())))
        ShowErrorBox(QStringLiteral("No web browser could be started to open %1.").arg(page.absoluteFilePath()));
}

}  // namespace linkfold
