/*
 * Records a folder tree as a map from relative path to entry, and puts the differences between two
 * such maps into words. TakeSnapshot starts a recursive walk at the folder, which gets no entry of
 * its own, and each level adds to the same map. DescribeDifference matches entries by name and
 * returns an empty string when the maps are equal.
 */
#include "snapshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "files.h"

namespace tagsmith::reliability {

namespace {

using testing::ReadFile;

void AddEntries(const std::string& root, const std::string& relative, Snapshot& snapshot) {
    const std::string path = relative.empty() ? root : root + "/" + relative;
    std::error_code unreadable;  // a folder that cannot be read adds no entries
    for (const auto& found : std::filesystem::directory_iterator(path, unreadable)) {
        const std::string name = found.path().filename().string();
        // The root level adds no slash: "sub" stays "sub", and "a" inside it becomes "sub/a".
        const std::string entry_name = relative.empty() ? name : relative + "/" + name;
        const std::string entry_path = root + "/" + entry_name;
        struct stat status {};
        // lstat reports a link itself, so a link to a folder is not descended into and cannot make
        // the walk loop.
        if (::lstat(entry_path.c_str(), &status) != 0) {
            continue;
        }
        Entry entry{status.st_mode, status.st_uid, {}};
        if (S_ISREG(status.st_mode)) {
            entry.content = ReadFile(entry_path);
        } else if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            entry.content = std::filesystem::read_symlink(entry_path, error).string();
        }
        snapshot[entry_name] = entry;
        if (S_ISDIR(status.st_mode)) {
            AddEntries(root, entry_name, snapshot);
        }
    }
}

std::string Describe(const Entry& entry) {
    char mode[16];
    // Six octal digits: a regular file with permissions 0644 gives 100644, a folder with 0755
    // gives 040755.
    std::snprintf(mode, sizeof mode, "%06o", static_cast<unsigned>(entry.mode));
    return std::string("mode ") + mode + ", " + std::to_string(entry.content.size()) + " bytes";
}

}  // namespace

Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot snapshot;
    AddEntries(folder, "", snapshot);
    return snapshot;
}

std::string DescribeDifference(const Snapshot& before, const Snapshot& after) {
    std::string lines;
    for (const auto& [name, entry] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            lines += "gone: " + name + "\n";
        } else if (!(now->second == entry)) {
            lines += "changed: " + name + " (" + Describe(entry) + " -> " + Describe(now->second) +
                     ")\n";
        }
    }
    // Names in both maps were compared above, so only additions remain.
    for (const auto& [name, entry] : after) {
        if (before.find(name) == before.end()) {
            lines += "new: " + name + " (" + Describe(entry) + ")\n";
        }
    }
    return lines;
}

}  // namespace tagsmith::reliability
