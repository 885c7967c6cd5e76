#include "whole_write.h"

namespace tagsmith {

// The C runtime buffers a line-buffered stream fully: the text goes out in one call when
// it is flushed.
void WriteWhole(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace tagsmith
