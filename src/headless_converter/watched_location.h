#pragma once

#include <string>
#include <vector>

#include "folder_watch.h"

namespace tagsmith {

// A watched folder and the name in it whose changes concern a file.
struct WatchedName {
    int folder = -1;   // what FolderWatch::Add returned
    std::string path;  // the folder's path
    std::string name;
};

// Where a watched file lives, watched through its folder while that exists, otherwise
// through the nearest folder above it that does, until its own folder is back. The folders
// above are watched as well, for the name that leads to the file, so that a folder on the
// way that is removed, moved away or replaced (a site swapped for a new copy) is noticed.
struct WatchedLocation {
    std::string folder;            // the folder the file is in
    std::string name;              // its name there
    std::vector<WatchedName> way;  // the nearest folder that exists first, then upwards
    bool at_home = false;          // the first of them is the file's own folder
};

// The location of the file at `path`, not yet watched.
WatchedLocation LocationOf(const std::string& path);

// Watches the file's folder, or the nearest one above it that exists, and the folders above
// that: false with errno set when the system refuses the first.
bool Follow(WatchedLocation& location, FolderWatch& watch);

// What a change means for the file.
enum class Concern {
    None,
    File,  // the file may have changed
    Path,  // a folder on its way came or went: follow it again
};

Concern ConcernOf(const WatchedLocation& location, const FolderChange& change);

}  // namespace tagsmith
