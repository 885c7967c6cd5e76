#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tagsmith {

// A name in a watched folder that was written, created, removed or renamed to or from, or
// the folder itself removed or renamed away.
struct FolderChange {
    int folder = -1;           // what FolderWatch::Add returned for the folder
    std::string name;          // the file's name in it
    bool folder_gone = false;  // the folder itself went: nothing more comes from it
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

    // Whether the user has asked the watch to end, without waiting: once asked, always.
    virtual bool EndAsked() = 0;

    // Waits for changes, at most `timeout` when one is given: the changes (none when the
    // time ran out), or nothing once the user asked the watch to end.
    virtual std::optional<std::vector<FolderChange>> Wait(
        std::optional<std::chrono::milliseconds> timeout) = 0;
};

// The system's watch. It takes over the interrupt (Ctrl-C), which ends the watch; a request
// to terminate (SIGTERM, SIGHUP) waits likewise for the conversion at hand, then ends the
// process by its signal, as it ends any other run. Nothing with errno set when the system
// refuses one.
std::unique_ptr<FolderWatch> MakeSystemFolderWatch();

// Why the system refused a watch with `error_number`, as the user reads it: a limit of the
// system is named with the setting that raises it.
std::string WatchRefusalReason(int error_number);

}  // namespace tagsmith
