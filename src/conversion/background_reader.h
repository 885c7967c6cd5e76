#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tagsmith {

// Reads a file on a thread of its own, a few blocks ahead of the caller, so that
// copying the page in from the system overlaps with converting it. Memory stays at a
// few fixed blocks, whatever the length of the file.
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
    int Error() const;

private:
    struct Block {
        std::vector<char> bytes;
        std::size_t size = 0;  // 0: the end
    };

    void Run();

    const int fd_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> filled_;
    std::vector<Block> free_;
    Block current_;
    bool stopping_ = false;
    bool ended_ = false;
    int error_ = 0;
    std::thread thread_;
};

}  // namespace tagsmith
