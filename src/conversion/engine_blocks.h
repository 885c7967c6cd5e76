#pragma once

#include <cstddef>
#include <span>

namespace tagsmith {

// The blocks the engine reads pages into and writes scripts from.

// One read of the page and one write of the script: 1 MiB holds the pages users have
// whole, and larger blocks bought nothing on a 300 MB page.
inline constexpr std::size_t kBlockSize = 1024 * 1024;

// Blocks in flight each way on a large page: three keep both threads busy; a fourth
// bought nothing on a 300 MB page.
inline constexpr std::size_t kReadBlocks = 3;
inline constexpr std::size_t kWriteBlocks = 3;

// Pages from this size up are read and written on threads of their own; smaller ones
// on the calling thread, where starting two threads would cost more than it saves.
inline constexpr long long kThreadedFrom = 4LL * 1024 * 1024;

// Block `index` of the calling thread: kReadBlocks for reading, then kWriteBlocks for
// writing. Each is allocated on first use and kept for the thread's later pages, so a
// page pays neither for allocating nor for zero-filling its buffers. Throws
// std::bad_alloc when the memory cannot be had.
std::span<char> EngineBlock(std::size_t index);

inline std::span<char> ReadBlock(std::size_t index) {
    return EngineBlock(index);
}
inline std::span<char> WriteBlock(std::size_t index) {
    return EngineBlock(kReadBlocks + index);
}

}  // namespace tagsmith
