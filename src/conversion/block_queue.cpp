/*
 * Keeps two lists and the end flags under one mutex, with one condition variable for the waits of
 * both sides.
 */
#include "block_queue.h"

namespace tagsmith {

void BlockQueue::PutEmpty(Block block) {
    {
        std::lock_guard lock(mutex_);
        empty_.push_back(block);
    }
    // Waiters of both kinds share changed_, so waking just one could pick a thread whose condition
    // is still false.
    changed_.notify_all();
}

void BlockQueue::PutFilled(Block block) {
    {
        std::lock_guard lock(mutex_);
        filled_.push_back(block);
    }
    changed_.notify_all();
}

std::optional<Block> BlockQueue::TakeEmpty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !empty_.empty() || stopped_; });
    if (stopped_) {
        return std::nullopt;
    }
    const Block block = empty_.front();
    empty_.pop_front();
    return block;
}

std::optional<Block> BlockQueue::TakeFilled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !filled_.empty() || closed_ || stopped_; });
    // A stop abandons filled blocks, while Close lets them drain: with two queued at Close, two
    // calls return blocks and the third none.
    if (stopped_ || filled_.empty()) {
        return std::nullopt;
    }
    const Block block = filled_.front();
    filled_.pop_front();
    return block;
}

void BlockQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void BlockQueue::Stop(int error) {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        // Stop(0) leaves room for a later error; after Stop(5), error_ stays 5.
        if (error_ == 0) {
            error_ = error;
        }
    }
    changed_.notify_all();
}

int BlockQueue::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace tagsmith
