#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "folder_watch.h"
#include "watched_location.h"

namespace tagsmith {

// Which pages a change in a watched folder may concern, by the folder and the name it
// names: a change in a busy folder on the pages' way (a shared temporary folder) costs one
// look-up instead of one comparison per page. Over 5,000 pages, 20,000 saves of 50 other
// files in the folder above them cost the watch 1.0 to 1.1 s of user cpu when each change
// was compared with each page, 0.2 to 0.3 s looked up here.
class PagesByName {
public:
    void Clear() { by_folder_.clear(); }

    // Files the page at `page` through each folder of the location's way.
    void Add(const WatchedLocation& location, std::size_t page);

    // The pages the change may concern, each once, in order; every page for kEveryFolder is
    // the caller's to give.
    std::vector<std::size_t> Find(const FolderChange& change) const;

private:
    std::unordered_map<int, std::unordered_map<std::string, std::vector<std::size_t>>> by_folder_;
};

}  // namespace tagsmith
