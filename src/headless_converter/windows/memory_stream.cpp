// The C runtime of Windows has no stream kept in memory: a page's report is written at
// once, and the batch takes its pages one after the other.
#include "memory_stream.h"

#include <cerrno>

namespace tagsmith {

std::FILE* OpenMemoryStream(char** text, std::size_t* size) {
    static_cast<void>(text);
    static_cast<void>(size);
    errno = ENOSYS;
    return nullptr;
}

}  // namespace tagsmith
