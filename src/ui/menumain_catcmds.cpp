// The category commands: New, Edit and Delete under the category list.
#include <QPushButton>
#include <limits>
#include <stdexcept>

#include "catalogue/datafiles.h"
#include "catalogue/edits.h"
#include "catalogue/tables.h"
#include "ui/catdlg.h"
#include "ui/forms.h"
#include "ui/menumain.h"
#include "ui/platform/listbox.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/textcodec.h"

namespace linkfold {
namespace {

TfrmCat& CategoryDialog() { return CategoryForm(); }

}  // namespace

std::int32_t TfrmMain::SelectedCatSlot() const
{
    const int position = lstCategory->ItemIndex();
    if (position < 0 || position >= CatCount) throw std::logic_error("No category is selected");
    return position + 1;
}

void TfrmMain::btnNewCatClick()
{
    // A load of 20 categories leaves New enabled; refuse before anything is typed.
    if (CatCount >= MaxCats) {
        ShowErrorBox(QStringLiteral("The catalogue already holds %1 categories, as many as it can keep. "
                                    "Delete one before adding another.")
                         .arg(MaxCats));
        return;
    }
    // IDs come from the data file; the next one would not fit in 32 bits.
    if (LastCatID == std::numeric_limits<std::int32_t>::max()) {
        ShowErrorBox(QStringLiteral("No new category can be added: the category numbers in \"%1\" have "
                                    "reached the highest one there is (%2).")
                         .arg(QString::fromLatin1(CategoryFile))
                         .arg(LastCatID));
        return;
    }

    DlgCatName.Clear();
    if (CategoryDialog().ShowModal() != LfForm::mrOk || DlgCatName.Empty()) return;
    if (AppendCategory(DlgCatName.View()) < 0) return;  // full: nothing was added
    btnEditCat->setEnabled(true);
    btnDelCat->setEnabled(true);
    if (CatCount == MaxCats) btnNewCat->setEnabled(false);

    // The new record starts in the last slot and the sort is stable, so of
    // several categories with this name the new one is the last in the list.
    CatSelIndex = CatCount - 1;
    FillCategoryList();
    // By the stored bytes: two stored forms can show the same text ("A" and
    // "&#65;" from an older file).
    for (int p = 0; p < CatCount; ++p)
        if (CatTable[p + 1].Name.View() == DlgCatName.View()) CatSelIndex = p;
    FillCategoryList();
    FillEntryList(SelectedCatID());
    CatalogueChanged();
}

void TfrmMain::btnEditCatClick()
{
    if (lstCategory->ItemIndex() < 0) {
        ShowErrorBox(QStringLiteral("No category selected!"));
        return;
    }
    const std::int32_t k = SelectedCatSlot();
    DlgCatName = CatTable[k].Name;
    const bool renamed = CategoryDialog().ShowModal() == LfForm::mrOk;
    if (renamed) RenameCategory(k, DlgCatName.View());

    // Cancel too: the list starts again at its first category.
    CatSelIndex = 0;
    FillCategoryList();
    FillEntryList(SelectedCatID());
    if (renamed) CatalogueChanged();
}

void TfrmMain::btnDelCatClick()
{
    if (lstCategory->ItemIndex() < 0) {
        ShowErrorBox(QStringLiteral("No category selected!"));
        return;
    }
    const std::int32_t k = SelectedCatSlot();
    const QString question = QStringLiteral("Are you sure you want to delete all entries for ") +
                             FromCatalogueText(CatTable[k].Name.View()) + QStringLiteral("?");
    if (ShowConfirmBox(question) == LfForm::mrCancel) return;

    const std::int32_t id = DeleteCategory(k);
    if (CatCount < 1) {
        btnDelCat->setEnabled(false);
        btnEditCat->setEnabled(false);
    }

    CatSelIndex = 0;
    FillCategoryList();
    // With no category left, every link of id is deleted: an empty list.
    FillEntryList(CatCount > 0 ? SelectedCatID() : id);
    CatalogueChanged();
}

}  // namespace linkfold
