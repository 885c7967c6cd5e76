#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace tagsmith {

// What tells one version of a page from another without reading it: the file (links
// followed), its size and its times. Any save changes one of them.
struct PageStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const PageStamp& other) const;
};

// The stamp of the page at `path` now, or nothing when there is none.
std::optional<PageStamp> StampOf(const std::string& path);

}  // namespace tagsmith
