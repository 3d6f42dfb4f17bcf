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

Tfrment& EntryDialog() { return EntryForm(); }

// The link at list position p is the EntTable record named by its copy's Slot.
std::int32_t SelectedViewSlot(const LfListBox& list)
{
    const int position = list.ItemIndex();
    if (position < 0 || position >= ViewCount) throw std::logic_error("No link is selected");
    return position + 1;
}

}  // namespace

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

    EditEntry(EntView[v].Slot, DlgEntName.View(), DlgEntURL.View());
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
    SelectedCatSlot();  // with no category selected this throws before anything is asked
    const QString question = QStringLiteral("Are you sure you want to delete ") +
                             FromCatalogueText(EntView[v].Name.View()) + QStringLiteral("?");
    if (ShowConfirmBox(question) == LfForm::mrCancel) return;

    DeleteShownEntry(v);  // the refill counts the view again
    FillEntryList(SelectedCatID());
    CatalogueChanged();
}

}  // namespace linkfold
