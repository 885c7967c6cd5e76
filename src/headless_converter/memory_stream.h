#pragma once

#include <cstddef>
#include <cstdio>

namespace tagsmith {

// Whether the system has streams that keep what is written to them in memory. Where it
// has none (Windows), a batch converts its pages one after the other, so that their
// reports stay in the files' order.
#ifdef _WIN32
inline constexpr bool kMemoryStreams = false;
#else
inline constexpr bool kMemoryStreams = true;
#endif

// A stream whose bytes land in `*text` (`*size` of them), which the caller frees once
// the stream is closed: nullptr where no memory is left, or the system has none.
std::FILE* OpenMemoryStream(char** text, std::size_t* size);

}  // namespace tagsmith
