#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace tagsmith::reliability {

// One entry of a folder as the file system tells it: type and permission bits, the
// owner, and the bytes of a file or the target of a link.
struct Entry {
    mode_t mode = 0;
    uid_t owner = 0;
    std::string content;

    bool operator==(const Entry&) const = default;
};

// Every entry under a folder, by its path relative to the folder; links not followed.
using Snapshot = std::map<std::string, Entry>;
Snapshot TakeSnapshot(const std::string& folder);

// The entries that differ between two snapshots, one per line, for failure messages.
std::string DescribeDifference(const Snapshot& before, const Snapshot& after);

}  // namespace tagsmith::reliability
