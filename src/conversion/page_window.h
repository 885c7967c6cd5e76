#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace tagsmith {

// A stretch of a page mapped read-only and read in place, which spares the copy that
// read(2) makes. A file that shrinks while it is mapped, or a disk that fails, turns the
// first byte that cannot be had into SIGBUS, which would end the process; while a window
// lives, such a fault instead puts zeros in the rest of the window and marks it, and the
// caller fails the conversion as it would a failed read.
class PageWindow {
public:
    // The `length` bytes of `fd` from `offset`, a multiple of the page size. Not mapped
    // where the file system cannot map it, too many windows are open at once or the
    // program has not asked for mapping (WatchMappedPages).
    PageWindow(int fd, off_t offset, std::size_t length);
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    bool Mapped() const { return data_ != nullptr; }
    std::string_view Bytes() const { return {data_, length_}; }
    // Some of the window could not be read: the zeros that stand in for it are no page.
    bool Faulted() const;

private:
    const char* data_ = nullptr;
    std::size_t length_ = 0;
    int slot_ = -1;
};

// Gives SIGBUS the handler that stands behind every window, handing each fault outside
// them to the handler it had before; from then on pages may be mapped. Process-wide, so a
// program's start-up calls it, once; where SIGBUS is ignored it does nothing, and pages are
// read instead, since a fault would end the process whatever it ignores.
void WatchMappedPages();

}  // namespace tagsmith
