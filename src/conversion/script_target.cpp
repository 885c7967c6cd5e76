#include "script_target.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "tagsmith/paths.h"

namespace tagsmith {

namespace {

// As many links in a row as the kernel follows.
constexpr int kMostLinks = 40;

// The status of the name itself, links not followed; false with errno set.
bool StatusOf(const std::string& path, ScriptTarget& target) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_NLINK,
                &status) != 0) {
        return false;
    }
    target.status = {};
    target.status.st_mode = status.stx_mode;
    target.status.st_uid = status.stx_uid;
    target.status.st_gid = status.stx_gid;
    target.status.st_ino = status.stx_ino;
    target.status.st_nlink = status.stx_nlink;
    target.status.st_dev = makedev(status.stx_dev_major, status.stx_dev_minor);
    target.attributes = status.stx_attributes & status.stx_attributes_mask;
    target.attributes_told = status.stx_attributes_mask;
    return true;
}

// The kernel's rule for links in sticky folders that everyone may write.
bool MayFollow(const std::string& link_path, const struct stat& link) {
    struct stat folder {};
    if (::stat(FolderOf(link_path).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The path that the link at `link_path` names, a relative one taken from its folder.
bool LinkedPath(const std::string& link_path, std::string& linked) {
    char contents[PATH_MAX];
    const ssize_t length = ::readlink(link_path.c_str(), contents, sizeof contents);
    if (length < 0) {
        return false;
    }
    if (length == 0 || static_cast<std::size_t>(length) == sizeof contents) {
        errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    linked.assign(contents, static_cast<std::size_t>(length));
    const auto separator = link_path.rfind(kPathSeparator);
    if (linked.front() != kPathSeparator && separator != std::string::npos) {
        linked.insert(0, link_path, 0, separator + 1);
    }
    return true;
}

ScriptTarget Unresolved(const std::string& script_path, WriteError error, int error_number) {
    ScriptTarget target;
    target.path = script_path;
    target.result = {error, error_number};
    return target;
}

}  // namespace

ScriptTarget FindScriptTarget(const std::string& script_path) {
    ScriptTarget target;
    target.path = script_path;
    for (int links = 0;; ++links) {
        if (!StatusOf(target.path, target)) {
            if (errno == ENOENT && links == 0) {
                return target;  // no script yet: it is made here
            }
            return Unresolved(script_path, WriteError::ScriptUnresolved, errno);
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (links == kMostLinks) {
            return Unresolved(script_path, WriteError::ScriptUnresolved, ELOOP);
        }
        if (!MayFollow(target.path, target.status)) {
            return Unresolved(script_path, WriteError::ScriptLinkRefused, EACCES);
        }
        std::string linked;
        if (!LinkedPath(target.path, linked)) {
            return Unresolved(script_path, WriteError::ScriptUnresolved, errno);
        }
        target.path = std::move(linked);
    }
}

// The target's own status answers what a query of the path would: one call a page less.
bool ScriptCountsAsExisting(const ScriptTarget& target) {
    if (target.exists) {
        return S_ISREG(target.status.st_mode);
    }
    return !target.result.Ok() && target.result.error_number != ENOENT;
}

}  // namespace tagsmith
