/*
 * Puts files in place for tests and reads them back through plain POSIX calls, where failed writes
 * and set-up calls throw but failed reads give an empty string.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_error.h"

namespace tagsmith::testing {

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
    // The umask cuts the creation mode, and a file that exists keeps its old one, so the fchmod
    // after the last write sets the exact mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        FailWithErrno("open " + path);
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // One write may take fewer bytes than asked. Empty input skips the loop and leaves an empty
    // file.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ::close(fd);
            FailWithErrno("write " + path);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::fchmod(fd, mode);
    ::close(fd);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return bytes;
    }
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

void Must(int result, const char* what) {
    if (result != 0) {
        FailWithErrno(what);
    }
}

}  // namespace tagsmith::testing
