/*
 * Copies a list box's rows, in index order, into strings converted by ToCatalogueText.
 */
#include "uitest.h"

#include "ui/platform/listbox.h"

namespace linkfold::test {

std::vector<std::string> ItemTexts(const LfListBox& list)
{
    std::vector<std::string> texts;
    texts.reserve(list.Count());
    // With no rows the loop is skipped and the result is empty.
    for (int i = 0; i < list.Count(); ++i) texts.push_back(ToCatalogueText(list.ItemText(i)));
    return texts;
}

}  // namespace linkfold::test
