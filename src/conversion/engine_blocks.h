#pragma once

#include <cstddef>
#include <span>

namespace tagsmith {

// The blocks the engine reads pages into and writes scripts from.

// 1 MiB holds the pages users have whole (one read, one write). On a 300 MB page
// 256 KiB cost 18% more cpu; 4 MiB gained nothing and took the peak from 6.8 to 12.9 MiB.
inline constexpr std::size_t kBlockSize = 1024 * 1024;

// A page that fits one block is read into it (a larger one is mapped instead); the script
// is written from one, or on Windows, for a large page, from two, one filled while the
// other is written: four cost a 300 MB page 2% more wall time and 8% more cpu (measured on
// Linux, when it wrote so too).
inline constexpr std::size_t kReadBlocks = 1;
inline constexpr std::size_t kWriteBlocks = 2;

// On Windows, scripts of pages from this size up are written on a thread of their own;
// smaller ones on the calling thread, where starting a thread costs more than it saves.
// Measured on Linux, whole-process on mapped pages, when it wrote so too: 4 MiB even in
// wall time for 10% more cpu, 8 MiB -4% wall, 16 MiB -9%, 32 MiB -14%.
inline constexpr long long kThreadedFrom = 8LL * 1024 * 1024;

// How much of a script is written before the disk is asked to start on it. Never asking
// cost a 300 MB page 19% more wall time, and asking every 64 MiB instead of 8 cost 13%.
inline constexpr long long kWritebackStep = 8LL * 1024 * 1024;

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
