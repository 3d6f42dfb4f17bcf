// Where each category goes in an exported bookmarks file. The import names a
// folder inside another "Parent / Child" where its title alone would not tell
// it apart; the export puts such a category back inside its parent's folder,
// so that a browser gets its tree again. A name is only read that way when a category of the parent's name
// exists: "A / B" typed by a user, with no category "A", stays one folder of
// that name. Deeper names follow the longest parent that exists: "A / B / C"
// goes into "A / B" as "C" when there is a category "A / B", else into "A" as
// "B / C" when there is an "A", else it stands on its own. Then a folder stays
// inside another only where an import of the file names it as before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace linkfold::bookmarks {

constexpr std::size_t NoParent = static_cast<std::size_t>(-1);

struct FolderPlace {
    std::size_t Parent = NoParent;  // index of the category whose folder holds this one
    std::string Title;              // the folder's title: the name without its parent's
};

// One place per name, in the order given; names are the categories' names
// (unique, as the catalogue keeps them) in any order.
std::vector<FolderPlace> PlanFolders(const std::vector<std::string>& names);

// The import names a folder inside another "Parent / Child" only when its own
// title is one that another folder with links has too; any other folder it
// names by its title alone. Of places as PlanFolders gives them, a folder
// placed inside another that the import
// would read back under another name than its category's is put back where
// it stands on its own, under its whole name, so that an export imported
// again gives the same categories. withLinks: whether each category has
// links (a folder without any makes no category, so its title counts for
// nothing).
void KeepNamesThroughImport(std::vector<FolderPlace>& places, const std::vector<std::string>& names,
                            const std::vector<bool>& withLinks);

}  // namespace linkfold::bookmarks
