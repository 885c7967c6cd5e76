#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>

namespace tagsmith {

// One read into `into` from `offset`, repeated when a signal interrupts it: the count,
// 0 at the end of the file, or -1 with errno set.
ssize_t ReadSome(int fd, std::span<char> into, off_t offset);

// Writes all `size` bytes, going on after short counts and interruptions: 0, or the
// errno of the failed write (EIO when the system writes nothing and says nothing).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace tagsmith
