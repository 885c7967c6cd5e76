/*
 * Sums flush times per thread: RecordFlushWait adds to the total, and TakeFlushWait returns it and
 * resets it to zero.
 */
#include <chrono>
#include <utility>

#include "flush_wait_record.h"
#include "tagsmith/flush_wait.h"

namespace tagsmith {

namespace {

thread_local std::chrono::nanoseconds waited{};

}  // namespace

std::chrono::nanoseconds TakeFlushWait() {
    return std::exchange(waited, std::chrono::nanoseconds{});
}

void RecordFlushWait(std::chrono::nanoseconds wait) {
    waited += wait;
}

}  // namespace tagsmith
