/*
 * Both entry points go through one read-modify-write of a path's inode flags, so unrelated flags
 * stay as they were. Setting turns a failure's errno into text; clearing ignores a path's failure
 * and goes on to the next.
 */
#include "file_flags.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace tagsmith::reliability {

namespace {

constexpr int kFlagsThatKeep = FS_APPEND_FL | FS_IMMUTABLE_FL;

int BitOf(FileFlag flag) {
    return flag == FileFlag::AppendOnly ? FS_APPEND_FL : FS_IMMUTABLE_FL;
}

// Changes the flags of one path; errno tells a failure.
bool ChangeFlags(const std::string& path, int set, int clear) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; O_NOFOLLOW makes a symlink fail
    // instead of changing its target.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Writes only a real change: clearing both bits from a file that has neither leaves flags
    // equal, so no privilege is needed.
    if (done && ((flags | set) & ~clear) != flags) {
        flags = (flags | set) & ~clear;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // close() may overwrite errno, which SetFileFlag still reads for its message.
    const int error_number = errno;
    ::close(fd);
    errno = error_number;
    return done;
}

}  // namespace

std::string SetFileFlag(const std::string& path, FileFlag flag) {
    if (ChangeFlags(path, BitOf(flag), 0)) {
        return {};
    }
    return std::string("cannot set file attributes here (") + std::strerror(errno) +
           "): they need ext4 or the like, and CAP_LINUX_IMMUTABLE";
}

void ClearFileFlags(const std::string& folder) {
    std::error_code error;
    ChangeFlags(folder, 0, kFlagsThatKeep);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_symlink(error)) {
            ChangeFlags(it->path().string(), 0, kFlagsThatKeep);
        }
    }
}

}  // namespace tagsmith::reliability
