#include "folderplan.h"

#include <string_view>
#include <unordered_map>

namespace linkfold::bookmarks {
namespace {

// The separator the import puts between a parent's name and its child's.
constexpr std::string_view Between = " / ";

}  // namespace

std::vector<FolderPlace> PlanFolders(const std::vector<std::string>& names)
{
    std::unordered_map<std::string_view, std::size_t> indexOf;
    for (std::size_t i = 0; i < names.size(); ++i) indexOf.emplace(names[i], i);

    std::vector<FolderPlace> places(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        places[i].Title = names[i];
        // The last separator first: the longest prefix that names a category.
        // A separator at the very start or end leaves an empty part, which no
        // import writes, so the name stays whole.
        for (std::size_t at = name.rfind(Between); at != std::string_view::npos && at > 0;
             at = name.rfind(Between, at - 1)) {
            if (at + Between.size() >= name.size()) continue;
            const auto parent = indexOf.find(name.substr(0, at));
            if (parent == indexOf.end()) continue;
            places[i].Parent = parent->second;
            places[i].Title = std::string(name.substr(at + Between.size()));
            break;
        }
    }
    return places;
}

void KeepNamesThroughImport(std::vector<FolderPlace>& places, const std::vector<std::string>& names,
                            const std::vector<bool>& withLinks)
{
    // A folder put back changes its title, and so what the import makes of
    // other folders: round after round, until one puts none back.
    for (bool changed = true; changed;) {
        changed = false;
        std::unordered_map<std::string_view, int> titled;
        for (std::size_t i = 0; i < places.size(); ++i)
            if (withLinks[i]) ++titled[places[i].Title];
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (places[i].Parent == NoParent || !withLinks[i]) continue;
            const std::string& title = places[i].Title;
            const bool shared = titled[title] > 1;
            const std::string imported = shared ? places[places[i].Parent].Title + std::string(Between) + title : title;
            if (imported == names[i]) continue;
            places[i] = FolderPlace{NoParent, names[i]};
            changed = true;
            break;  // the titles counted are out of date
        }
    }
}

}  // namespace linkfold::bookmarks
