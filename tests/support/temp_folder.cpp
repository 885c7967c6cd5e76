/*
 * Creates a uniquely named folder for a test and deletes the whole tree when the object goes.
 * Removal and change of owner both walk the tree recursively over a shared listing helper, and
 * both treat a symbolic link as itself, so they never leave the folder through one. Removal
 * ignores errors because it runs in a destructor, while creation and change of owner throw.
 */
#include "temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "system_error.h"

namespace tagsmith::testing {

namespace {

// The listing is complete and closed before the caller touches an entry, so deleting does not
// disturb it and deep trees do not pile up open descriptors.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

void RemoveTree(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        ::chmod(path.c_str(), 0700);  // a test may have left it closed
        for (const std::string& name : NamesIn(path)) {
            RemoveTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
        return;
    }
    ::unlink(path.c_str());
}

void ChownTree(const std::string& path, uid_t uid, gid_t gid) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    // Changes a link itself, not its target.
    if (::lchown(path.c_str(), uid, gid) != 0) {
        FailWithErrno("lchown " + path);
    }
    // chmod follows links, so going on would change the mode of the target.
    if (S_ISLNK(status.st_mode)) {
        return;
    }
    ::chmod(path.c_str(), status.st_mode & 07777);  // chown may clear set-id bits
    if (S_ISDIR(status.st_mode)) {
        for (const std::string& name : NamesIn(path)) {
            ChownTree(path + "/" + name, uid, gid);
        }
    }
}

}  // namespace

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent) {
    // mkdtemp replaces the six X in this string, which therefore has to be writable, and path_
    // takes the finished name.
    std::string pattern = parent + "/tagsmith-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        FailWithErrno("mkdtemp");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names = NamesIn(path_);
    std::sort(names.begin(), names.end());
    return names;
}

void TempFolder::HandTo(uid_t uid, gid_t gid) const {
    ChownTree(path_, uid, gid);
}

}  // namespace tagsmith::testing
