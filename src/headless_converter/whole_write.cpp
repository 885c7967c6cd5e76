#include "whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace tagsmith {

void WriteWhole(std::FILE* stream, std::string_view text) {
    const int fd = ::fileno(stream);
    if (fd < 0 || std::fflush(stream) != 0) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // as a stream's failed write: the exit status still tells the outcome
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tagsmith
