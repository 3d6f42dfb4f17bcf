// The category list and the link list of the main window.
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

#include "catalogue/linkaddress.h"
#include "catalogue/ordering.h"
#include "catalogue/tables.h"
#include "ui/menumain.h"
#include "ui/platform/listbox.h"
#include "ui/platform/textcodec.h"

namespace linkfold {

// Sorts CatTable, shows it in the list (item p is slot p + 1), selects
// CatSelIndex and shows the count.
void TfrmMain::FillCategoryList()
{
    SortCategories();
    lstCategory->Clear();
    for (std::int32_t i = 1; i <= CatCount; ++i) lstCategory->Append(FromCatalogueText(CatTable[i].Name.View()));
    lstCategory->SetItemIndex(CatSelIndex);
    Label1->setText(QStringLiteral("Categories (%1)").arg(CatCount));
    EnableVerify();
}

// The category at the selected position: list item p shows CatTable slot p + 1,
// so two categories of one name each stay reachable.
std::int32_t TfrmMain::SelectedCatID() const
{
    const int position = lstCategory->ItemIndex();
    if (position < 0 || position >= CatCount) throw std::logic_error("No category is selected");
    return CatTable[position + 1].ID;
}

// Lists the live links of catID in name order and selects the first.
void TfrmMain::FillEntryList(std::int32_t catID)
{
    lstEntry->Clear();
    FillEntryView(catID);
    for (std::int32_t i = 1; i <= ViewCount; ++i) lstEntry->Append(FromCatalogueText(EntView[i].Name.View()));
    lstEntry->SetItemIndex(0);
    // Edit and Delete only while there is a link to act on.
    btnEditEnt->setEnabled(ViewCount > 0);
    btnDelEnt->setEnabled(ViewCount > 0);
    Entries->setText(QStringLiteral("Entries (%1)").arg(ViewCount));
    EnableVerify();
}

QString TfrmMain::EntryToolTip(int position)
{
    if (position < 0 || position >= ViewCount) return {};
    return QString::fromStdString(AddressToOpen(EntView[position + 1].URL.View()));
}

// The person chose another category: its links follow.
void TfrmMain::lstCategoryClick() { FillEntryList(SelectedCatID()); }

bool TfrmMain::SelectLink(std::int32_t slot)
{
    if (slot < 1 || slot > EntCount || EntTable[slot].Deleted) return false;
    int position = -1;
    for (std::int32_t i = 1; i <= CatCount && position < 0; ++i)
        if (CatTable[i].ID == EntTable[slot].CatID) position = i - 1;
    if (position < 0) return false;
    lstCategory->SetItemIndex(position);
    lstCategoryClick();
    for (std::int32_t v = 1; v <= ViewCount; ++v)
        if (EntView[v].Slot == slot) lstEntry->SetItemIndex(v - 1);
    return true;
}

}  // namespace linkfold
