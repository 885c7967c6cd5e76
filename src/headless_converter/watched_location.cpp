#include "watched_location.h"

#include <sys/stat.h>

#include <cerrno>

#include "tagsmith/paths.h"

namespace tagsmith {

namespace {

// The folder above `folder` on its path, or nothing at the top ("/" or ".").
std::optional<std::string> FolderAbove(const std::string& folder) {
    std::string parent = FolderOf(folder);
    if (parent == folder) {
        return std::nullopt;
    }
    return parent;
}

// Watches the folders above the first one of the way, as far as the system lets it: one it
// refuses (a folder that may be passed but not read) ends the way there.
void WatchFoldersAbove(std::string folder, WatchedLocation& location, FolderWatch& watch) {
    for (auto above = FolderAbove(folder); above; above = FolderAbove(folder)) {
        const std::optional<int> number = watch.Add(*above);
        if (!number) {
            return;
        }
        location.way.push_back({*number, *above, NameOf(folder)});
        folder = std::move(*above);
    }
}

// Watches the nearest folder that exists on the file's way, and those above it.
bool WatchNearest(WatchedLocation& location, FolderWatch& watch) {
    location.way.clear();
    std::string folder = location.folder;
    std::string awaited = location.name;
    for (;;) {
        if (const std::optional<int> number = watch.Add(folder)) {
            location.way.push_back({*number, folder, awaited});
            location.at_home = folder == location.folder;
            WatchFoldersAbove(folder, location, watch);
            return true;
        }
        auto above = FolderAbove(folder);
        if ((errno != ENOENT && errno != ENOTDIR) || !above) {
            return false;
        }
        awaited = NameOf(folder);
        folder = std::move(*above);
    }
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

WatchedLocation LocationOf(const std::string& path) {
    return {FolderOf(path), NameOf(path), {}, false};
}

bool Follow(WatchedLocation& location, FolderWatch& watch) {
    // A folder on the way made while the one above it was not yet watched (mkdir -p) sends
    // no change: it is looked for again, a few times at most.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        if (!WatchNearest(location, watch)) {
            return false;
        }
        const WatchedName& nearest = location.way.front();
        if (location.at_home || !IsFolder(nearest.path + kPathSeparator + nearest.name)) {
            break;
        }
    }
    return true;
}

Concern ConcernOf(const WatchedLocation& location, const FolderChange& change) {
    if (change.folder == kEveryFolder) {
        return Concern::Path;
    }
    for (std::size_t step = 0; step < location.way.size(); ++step) {
        const WatchedName& watched = location.way[step];
        if (watched.folder == change.folder &&
            (change.folder_gone || change.name == watched.name)) {
            return step == 0 && location.at_home && !change.folder_gone ? Concern::File
                                                                        : Concern::Path;
        }
    }
    return Concern::None;
}

}  // namespace tagsmith
