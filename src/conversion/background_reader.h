#pragma once

#include <optional>
#include <string_view>
#include <thread>

#include "block_queue.h"

namespace tagsmith {

// Reads a file on a thread of its own, a few blocks ahead of the caller, so that
// copying the page in from the system overlaps with converting it. Memory stays at the
// engine's read blocks, whatever the length of the file.
class BackgroundReader {
public:
    explicit BackgroundReader(int fd);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // The next block of the file, valid until the next call; empty at the end of the
    // file or after a failed read (then Error tells).
    std::string_view Next();

    // The errno of a failed read, or 0.
    int Error() const { return queue_.Error(); }

private:
    void Run();

    const int fd_;
    BlockQueue queue_;
    std::optional<Block> current_;
    std::thread thread_;
};

}  // namespace tagsmith
