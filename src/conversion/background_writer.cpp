#include "background_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "termination_signals.h"

namespace tagsmith {

namespace {

constexpr std::size_t kBufferSize = 1024 * 1024;
constexpr int kBuffers = 4;
// How much is written before the disk is asked to start on it.
constexpr off_t kWritebackStep = 8 * 1024 * 1024;

}  // namespace

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {
    current_.reserve(kBufferSize);
    for (int i = 1; i < kBuffers; ++i) {
        free_.emplace_back().reserve(kBufferSize);
    }
    // The thread that converts handles the termination signals, not this one.
    const TerminationSignalsBlocked blocked;
    thread_ = std::thread(&BackgroundWriter::Run, this);
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        if (error_ == 0) {
            error_ = ECANCELED;  // an unfinished file is abandoned, not completed
        }
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundWriter::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - current_.size();
        const std::size_t take = bytes.size() < room ? bytes.size() : room;
        current_.insert(current_.end(), bytes.data(), bytes.data() + take);
        bytes.remove_prefix(take);
        if (current_.size() == kBufferSize) {
            HandOver();
        }
    }
}

void BackgroundWriter::HandOver() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || error_ != 0; });
    if (error_ != 0) {
        current_.clear();  // nothing more is written after a failure
        return;
    }
    queued_.push_back(std::move(current_));
    current_ = std::move(free_.back());
    free_.pop_back();
    current_.clear();
    lock.unlock();
    changed_.notify_all();
}

int BackgroundWriter::Finish() {
    if (!current_.empty()) {
        HandOver();
    }
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    std::lock_guard lock(mutex_);
    return error_;
}

int BackgroundWriter::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void BackgroundWriter::Run() {
    off_t written = 0;
    for (;;) {
        Buffer buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
            if (queued_.empty() || error_ != 0) {
                return;
            }
            buffer = std::move(queued_.front());
            queued_.pop_front();
        }
        const int error = WriteAll(buffer.data(), buffer.size());
        written += static_cast<off_t>(buffer.size());
        if (error == 0) {
            StartWriteback(written);
        }
        {
            std::lock_guard lock(mutex_);
            if (error != 0 && error_ == 0) {
                error_ = error;
            }
            free_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }
}

int BackgroundWriter::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

void BackgroundWriter::StartWriteback(off_t written) {
#ifdef __linux__
    // The disk writes while the file grows, so the final flush waits on little.
    if (written - writeback_started_ >= kWritebackStep) {
        ::sync_file_range(fd_, writeback_started_, written - writeback_started_,
                          SYNC_FILE_RANGE_WRITE);
        writeback_started_ = written;
    }
#else
    (void)written;
#endif
}

}  // namespace tagsmith
