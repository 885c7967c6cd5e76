/*
 * Keeps an index from folder number to name to page positions, which Add fills and Find reads when
 * a change arrives.
 */
#include "pages_by_name.h"

#include <algorithm>

namespace tagsmith {

void PagesByName::Add(const WatchedLocation& location, std::size_t page) {
    for (const WatchedName& watched : location.way) {
        by_folder_[watched.folder][watched.name].push_back(page);
    }
}

std::vector<std::size_t> PagesByName::Find(const FolderChange& change) const {
    std::vector<std::size_t> pages;
    const auto folder = by_folder_.find(change.folder);
    if (folder == by_folder_.end()) {
        return pages;
    }
    // A folder that is gone concerns whatever was reached through it, so the change's name is
    // ignored.
    if (!change.folder_gone) {
        if (const auto named = folder->second.find(change.name); named != folder->second.end()) {
            pages = named->second;
        }
    } else {
        for (const auto& [name, named] : folder->second) {
            pages.insert(pages.end(), named.begin(), named.end());
        }
    }
    // unique drops only neighbours, hence the sort: 2, 0, 2 becomes 0, 2.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

}  // namespace tagsmith
