// The link commands: New, Edit and Delete under the link list.
#include <QPushButton>
#include <stdexcept>

#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "ui/forms.h"
#include "ui/frmdlg.h"
#include "ui/menumain.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/textcodec.h"

namespace linkfold {
namespace {

Tfrment& EntryDialog()
{
    return EntryForm();
}

// The link at list position p is the EntTable record named by its copy's Slot.
std::int32_t SelectedViewSlot(const LfListBox& list)
{
    const int position = list.ItemIndex();
    if (position < 0 || position >= ViewCount) throw std::logic_error("No link is selected");
    return position + 1;
}

// Whether another category holds the ID too (only a data file can do that).
bool IDShared(std::int32_t id)
{
    int holders = 0;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) ++holders;
    return holders > 1;
}

// Categories that share an ID each list all its links, so only one of them,
// the last, may count them; the others count none. Sorting can move the
// counting one, so a shared ID is counted afresh after every change.
void RecountSharedID(std::int32_t id)
{
    std::int32_t live = 0;
    for (std::int32_t e = 1; e <= EntCount; ++e)
        if (EntTable[e].CatID == id && !EntTable[e].Deleted) ++live;
    std::int32_t last = 0;
    for (std::int32_t i = 1; i <= CatCount; ++i)
        if (CatTable[i].ID == id) {
            CatTable[i].NumEntries = 0;
            last = i;
        }
    if (last > 0) CatTable[last].NumEntries = live;
}

} // namespace

// A new link goes to the category at the selected position, and it is that
// category's count that grows, also when another category has the same name.
void TfrmMain::btnNewEntClick()
{
    if (lstCategory->ItemIndex() < 0) {
        ShowErrorBox(QStringLiteral("No category selected!"));
        return;
    }
    // Deleted links keep their slots until the next start; refuse before
    // anything is typed.
    if (EntCount >= MaxEnts) {
        ShowErrorBox(QStringLiteral("The catalogue already holds %1 links, as many as it can keep "
                                    "(links deleted since the program started still count until it "
                                    "is started again). No new link can be added.")
                         .arg(MaxEnts));
        return;
    }

    DlgEntName.Clear();
    DlgEntURL.Clear();
    if (EntryDialog().ShowModal() != LfForm::mrOk) return;
    const std::int32_t k = SelectedCatSlot();
    if (AppendEntry(k, DlgEntName.View(), DlgEntURL.View()) < 0) return;  // full: nothing was added
    if (IDShared(CatTable[k].ID)) RecountSharedID(CatTable[k].ID);
    btnEditEnt->setEnabled(true);
    btnDelEnt->setEnabled(true);
    FillEntryList(CatTable[k].ID);
    CatalogueChanged();
}

void TfrmMain::btnEditEntClick()
{
    if (lstEntry->ItemIndex() < 0) {
        ShowErrorBox(QStringLiteral("No entry selected!"));
        return;
    }
    const std::int32_t v = SelectedViewSlot(*lstEntry);
    DlgEntName = EntView[v].Name;
    DlgEntURL = EntView[v].URL;
    if (EntryDialog().ShowModal() != LfForm::mrOk) return;

    TEntry& entry = EntTable[EntView[v].Slot];
    SetEntryName(entry, DlgEntName.View());
    entry.URL.Assign(DlgEntURL.View());
    FillEntryList(SelectedCatID());
    CatalogueChanged();
}

void TfrmMain::btnDelEntClick()
{
    if (lstEntry->ItemIndex() < 0) {
        ShowErrorBox(QStringLiteral("No entry selected!"));
        return;
    }
    const std::int32_t v = SelectedViewSlot(*lstEntry);
    const std::int32_t k = SelectedCatSlot();
    const QString question = QStringLiteral("Are you sure you want to delete ") +
                             FromCatalogueText(EntView[v].Name.View()) + QStringLiteral("?");
    if (ShowConfirmBox(question) == LfForm::mrCancel) return;

    EntTable[EntView[v].Slot].Deleted = true;
    --ViewCount;  // the refill counts again
    if (IDShared(CatTable[k].ID))
        RecountSharedID(CatTable[k].ID);
    else
        --CatTable[k].NumEntries;
    FillEntryList(SelectedCatID());
    CatalogueChanged();
}

} // namespace linkfold
