#pragma once

#include <cstdint>

namespace tagsmith {

// What tells one file from every other while it exists, whatever name it is reached by:
// the device and inode number on POSIX, the volume serial number and file index on
// Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace tagsmith
