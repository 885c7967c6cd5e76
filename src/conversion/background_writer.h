#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tagsmith {

// Writes to a file on a thread of its own, so that the disk works while the caller goes
// on producing bytes; the caller only ever waits for a free buffer. Memory stays at a
// few fixed buffers, whatever is written.
class BackgroundWriter {
public:
    explicit BackgroundWriter(int fd);
    ~BackgroundWriter();  // waits for the thread; what was not finished is dropped
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Write(std::string_view bytes);

    // Writes what is left and waits until all of it is in the file: 0 or the errno of
    // the first failed write (a short count is followed by another write, which tells).
    int Finish();

    // The errno of the first failed write so far, or 0.
    int Error() const;

private:
    using Buffer = std::vector<char>;

    void HandOver();  // queues the current buffer
    void Run();       // the thread: writes queued buffers in order
    int WriteAll(const char* data, std::size_t size);
    void StartWriteback(off_t written);

    const int fd_;
    Buffer current_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Buffer> queued_;
    std::vector<Buffer> free_;
    bool closing_ = false;
    int error_ = 0;
    off_t writeback_started_ = 0;  // thread only
    std::thread thread_;
};

}  // namespace tagsmith
