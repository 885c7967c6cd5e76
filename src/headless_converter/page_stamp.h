#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace tagsmith {

// What tells one version of a page from another without reading it: the file (links
// followed), its size and its times. Any save changes one of them.
struct PageStamp {
    std::uint64_t device = 0;  // the volume's serial number on Windows
    std::uint64_t inode = 0;   // the file's index on Windows
    std::int64_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const PageStamp& other) const;
};

// The stamp of the page at `path` now, or nothing when there is none.
std::optional<PageStamp> StampOf(const std::string& path);

}  // namespace tagsmith
