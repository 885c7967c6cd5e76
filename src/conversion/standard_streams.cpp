#include "tagsmith/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace tagsmith {

void FillClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            // The lowest free number is this one: the earlier ones are open by now.
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                ::close(null);
            }
        }
    }
}

}  // namespace tagsmith
