/*
 * Passes the file's blocks from a reading thread to the caller through a BlockQueue, each block
 * going back to the thread when the caller asks for the next.
 */
#include "background_reader.h"

#include <cerrno>

#include "engine_blocks.h"
#include "file_io.h"

namespace tagsmith {

BackgroundReader::BackgroundReader(int fd) : fd_(fd) {
    for (std::size_t i = 0; i < kReadBlocks; ++i) {
        queue_.PutEmpty({ReadBlock(i), 0});
    }
    thread_ = std::thread(&BackgroundReader::Run, this);
}

BackgroundReader::~BackgroundReader() {
    // Ends a wait in TakeEmpty, which join would otherwise sit on for good.
    queue_.Stop(0);
    thread_.join();
}

std::string_view BackgroundReader::Next() {
    if (current_) {
        // The view returned last dies here: the thread may refill its block at once.
        queue_.PutEmpty(*current_);
    }
    current_ = queue_.TakeFilled();
    if (!current_) {
        return {};
    }
    return {current_->bytes.data(), current_->size};
}

void BackgroundReader::Run() {
    while (auto block = queue_.TakeEmpty()) {
        const ssize_t got = ReadSome(fd_, block->bytes);
        if (got < 0) {
            queue_.Stop(errno);
            return;
        }
        if (got == 0) {
            queue_.Close();
            return;
        }
        block->size = static_cast<std::size_t>(got);
        queue_.PutFilled(*block);
    }
}

}  // namespace tagsmith
