#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <span>

namespace tagsmith {

// A block and how many of its bytes are in use.
struct Block {
    std::span<char> bytes;
    std::size_t size = 0;
};

// Blocks passed between the caller and one thread of its own: filled ones go one way
// in order, empty ones come back. The filling side closes it at the end; either side
// stops it on a failure or when it gives up, which ends every wait.
class BlockQueue {
public:
    void PutEmpty(Block block);
    void PutFilled(Block block);

    // The next empty block; none once stopped.
    std::optional<Block> TakeEmpty();

    // The next filled block; none once closed and drained, or once stopped.
    std::optional<Block> TakeFilled();

    void Close();
    void Stop(int error);  // the first error sticks; 0 stops without one

    int Error() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> empty_;
    std::deque<Block> filled_;
    bool closed_ = false;
    bool stopped_ = false;
    int error_ = 0;
};

}  // namespace tagsmith
