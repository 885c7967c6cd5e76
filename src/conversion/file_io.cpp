/*
 * Wraps pread and write so that callers need not handle interrupted calls or short writes.
 */
#include "file_io.h"

#include <unistd.h>

#include <cerrno>

namespace tagsmith {

ssize_t ReadSome(int fd, std::span<char> into, off_t offset) {
    ssize_t got = 0;
    do {
        got = ::pread(fd, into.data(), into.size(), offset);
    } while (got < 0 && errno == EINTR);
    return got;
}

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // Trying again after a zero count could loop forever.
        if (written == 0) {
            return EIO;
        }
        // If 4 of 10 bytes went out, the next call gets the remaining 6.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace tagsmith
