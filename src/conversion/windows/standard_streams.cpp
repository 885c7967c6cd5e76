#include "tagsmith/standard_streams.h"

#include <fcntl.h>
#include <io.h>

namespace tagsmith {

void FillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) < 0) {
            // The lowest free number is this one: the earlier ones are open by now.
            const int null = ::_open("NUL", _O_RDWR | _O_BINARY);
            if (null >= 0 && null != fd) {
                ::_close(null);
            }
        }
    }
}

}  // namespace tagsmith
