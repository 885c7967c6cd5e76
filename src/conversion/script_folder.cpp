#include "script_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "tagsmith/folders_kept_open.h"

namespace tagsmith {

namespace {

struct KeptFolder {
    int runs = 0;  // FoldersKeptOpen alive on this thread
    std::string path;
    UniqueFd fd;
    dev_t device = 0;
    ino_t inode = 0;
};

thread_local KeptFolder kept;

// Opened for reading, so that the same descriptor syncs it at the end (two calls a page
// less); a folder that may not be listed is only located.
UniqueFd OpenFolder(const std::string& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!fd && errno == EACCES) {
        fd.Reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return fd;
}

}  // namespace

FoldersKeptOpen::FoldersKeptOpen() {
    ++kept.runs;
}

FoldersKeptOpen::~FoldersKeptOpen() {
    if (--kept.runs == 0) {
        kept.fd.Reset();
        kept.path.clear();
    }
}

// One status call a page instead of an open, a status call and a close.
int OpenScriptFolder(const std::string& folder, struct stat& status, UniqueFd& owned) {
    if (kept.runs > 0 && kept.fd && kept.path == folder && ::stat(folder.c_str(), &status) == 0 &&
        status.st_dev == kept.device && status.st_ino == kept.inode) {
        return kept.fd.Get();
    }
    UniqueFd fd = OpenFolder(folder);
    if (!fd || ::fstat(fd.Get(), &status) != 0) {
        return -1;
    }
    if (kept.runs == 0) {
        owned = std::move(fd);
        return owned.Get();
    }
    kept.fd = std::move(fd);
    kept.path = folder;
    kept.device = status.st_dev;
    kept.inode = status.st_ino;
    return kept.fd.Get();
}

}  // namespace tagsmith
