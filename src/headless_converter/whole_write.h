#pragma once

#include <cstdio>
#include <string_view>

namespace tagsmith {

// Writes `text` to `stream` after what it holds, in one call where the system allows: a
// line-buffered stream would write it a line at a time.
void WriteWhole(std::FILE* stream, std::string_view text);

}  // namespace tagsmith
