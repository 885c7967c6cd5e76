#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <thread>

#include "block_queue.h"

namespace tagsmith {

// Writes to a file on a thread of its own, so that the disk works while the caller goes
// on filling blocks; the caller only ever waits for an empty block. Memory stays at the
// engine's write blocks, whatever is written.
class BackgroundWriter {
public:
    explicit BackgroundWriter(int fd);
    ~BackgroundWriter();  // waits for the thread; what was not finished is dropped
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues the first `used` bytes of `filled` (nothing at the start, when it is empty)
    // and returns the block to fill next. After a failure nothing more is written.
    std::span<char> Exchange(std::span<char> filled, std::size_t used);

    // Waits until everything queued is in the file: 0 or the errno of the first failed
    // write (a short count is followed by another write, which tells).
    int Finish();

    // The errno of the first failed write so far, or 0.
    int Error() const { return queue_.Error(); }

private:
    void Run();  // the thread: writes the filled blocks in order

    const int fd_;
    BlockQueue queue_;
    std::thread thread_;
};

}  // namespace tagsmith
