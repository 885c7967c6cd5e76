#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tagsmith {

// A name in a watched folder that was written, created, removed or renamed to or from.
struct FolderChange {
    int folder = -1;   // what FolderWatch::Add returned for the folder
    std::string name;  // the file's name in it
};

// The folder given for a change when the system lost count: anything may have changed.
inline constexpr int kEveryFolder = -2;

// Tells which files of some folders change, and when the user asks the watch to end.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Starts watching `folder`: its number for the changes (the same for another name of
    // the same folder), or nothing with errno set.
    virtual std::optional<int> Add(const std::string& folder) = 0;

    // Waits for changes, at most `timeout` when one is given: the changes (none when the
    // time ran out), or nothing once the user asked the watch to end.
    virtual std::optional<std::vector<FolderChange>> Wait(
        std::optional<std::chrono::milliseconds> timeout) = 0;
};

// The system's watch, ended by an interrupt (Ctrl-C) or a termination request, which it
// takes over from here on; nothing with errno set when the system refuses one.
std::unique_ptr<FolderWatch> MakeSystemFolderWatch();

}  // namespace tagsmith
