#pragma once

#include <chrono>

namespace tagsmith {

// Adds the time one flush of a script took to what TakeFlushWait tells on this thread.
void RecordFlushWait(std::chrono::nanoseconds wait);

}  // namespace tagsmith
