/*
 * Wraps open_memstream, which updates text and size on flush or close.
 */
#include "memory_stream.h"

namespace tagsmith {

std::FILE* OpenMemoryStream(char** text, std::size_t* size) {
    return ::open_memstream(text, size);
}

}  // namespace tagsmith
