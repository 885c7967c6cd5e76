#include "background_writer.h"

#include <cerrno>

#include "engine_blocks.h"
#include "file_io.h"
#include "tagsmith/termination_signals.h"

namespace tagsmith {

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {
    for (std::size_t i = 0; i < kWriteBlocks; ++i) {
        queue_.PutEmpty({WriteBlock(i), 0});
    }
    // The thread that converts handles the termination signals, not this one.
    const TerminationSignalsBlocked blocked;
    thread_ = std::thread(&BackgroundWriter::Run, this);
}

BackgroundWriter::~BackgroundWriter() {
    queue_.Stop(ECANCELED);  // an unfinished file is abandoned, not completed
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::span<char> BackgroundWriter::Exchange(std::span<char> filled, std::size_t used) {
    if (!filled.empty()) {
        if (used == 0 || queue_.Error() != 0) {
            return filled;  // nothing to write, or nothing more is written
        }
        queue_.PutFilled({filled, used});
    }
    const auto next = queue_.TakeEmpty();
    // Stopped by a failed write: the thread touches no block any more, so this one is
    // free to be filled and dropped.
    return next ? next->bytes : filled;
}

int BackgroundWriter::Finish() {
    queue_.Close();
    thread_.join();
    return queue_.Error();
}

void BackgroundWriter::Run() {
    while (auto block = queue_.TakeFilled()) {
        if (const int error = WriteAll(fd_, block->bytes.data(), block->size); error != 0) {
            queue_.Stop(error);
            return;
        }
        queue_.PutEmpty({block->bytes, 0});
    }
}

}  // namespace tagsmith
