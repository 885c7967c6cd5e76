#include "background_reader.h"

#include <unistd.h>

#include <cerrno>

#include "termination_signals.h"

namespace tagsmith {

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;
constexpr int kBlocks = 3;

}  // namespace

BackgroundReader::BackgroundReader(int fd) : fd_(fd) {
    for (int i = 0; i < kBlocks; ++i) {
        free_.push_back({std::vector<char>(kBlockSize), 0});
    }
    // The thread that converts handles the termination signals, not this one.
    const TerminationSignalsBlocked blocked;
    thread_ = std::thread(&BackgroundReader::Run, this);
}

BackgroundReader::~BackgroundReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::string_view BackgroundReader::Next() {
    std::unique_lock lock(mutex_);
    if (!current_.bytes.empty()) {
        free_.push_back(std::move(current_));
        current_ = {};
        changed_.notify_all();
    }
    if (ended_) {
        return {};
    }
    changed_.wait(lock, [this] { return !filled_.empty(); });
    current_ = std::move(filled_.front());
    filled_.pop_front();
    if (current_.size == 0) {
        ended_ = true;
    }
    return {current_.bytes.data(), current_.size};
}

int BackgroundReader::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void BackgroundReader::Run() {
    for (;;) {
        Block block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !free_.empty() || stopping_; });
            if (stopping_) {
                return;
            }
            block = std::move(free_.back());
            free_.pop_back();
        }
        ssize_t got;
        do {
            got = ::read(fd_, block.bytes.data(), block.bytes.size());
        } while (got < 0 && errno == EINTR);
        const int error = got < 0 ? errno : 0;
        block.size = got < 0 ? 0 : static_cast<std::size_t>(got);
        {
            std::lock_guard lock(mutex_);
            error_ = error;
            filled_.push_back(std::move(block));
        }
        changed_.notify_all();
        if (got <= 0) {
            return;  // the end, or a failure: the caller learns it from the empty block
        }
    }
}

}  // namespace tagsmith
