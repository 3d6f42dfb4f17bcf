// "Verify" and "Browser": the two commands of the main window that reach
// beyond the catalogue, to the sites its links name and to the built page.
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include "catalogue/tables.h"
#include "menupage/menupage.h"
#include "ui/linkcheckdialog.h"
#include "ui/menumain.h"
#include "ui/platform/browser.h"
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

} // namespace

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

} // namespace linkfold
