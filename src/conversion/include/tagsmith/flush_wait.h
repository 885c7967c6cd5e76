#pragma once

#include <chrono>

namespace tagsmith {

// How long the scripts written on this thread since the last call waited for their bytes
// to reach the disk: a batch tells by it whether its pages wait for the disk, which
// threads overlap, rather than for their own work or a tracer's, which they do not.
std::chrono::nanoseconds TakeFlushWait();

}  // namespace tagsmith
