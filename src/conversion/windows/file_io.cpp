#include "file_io.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "system_error.h"

namespace tagsmith {

// A page past 2 GiB keeps its size and its offsets: the build asks for 64-bit ones.
static_assert(sizeof(off_t) == 8, "_FILE_OFFSET_BITS=64 is needed");

namespace {

// One call moves at most this much; a count of DWORD cannot say more.
constexpr std::size_t kLargestCall = 1U << 30;

HANDLE HandleOf(int fd) {
    // The C runtime keeps the handle as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

ssize_t ReadSome(int fd, std::span<char> into, off_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32U);
    DWORD got = 0;
    const auto size = static_cast<DWORD>(std::min(into.size(), kLargestCall));
    if (::ReadFile(HandleOf(fd), into.data(), size, &got, &at) == 0) {
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        errno = LastErrno();
        return -1;
    }
    return static_cast<ssize_t>(got);
}

int WriteAll(int fd, const char* data, std::size_t size) {
    const HANDLE file = HandleOf(fd);
    while (size > 0) {
        DWORD written = 0;
        if (::WriteFile(file, data, static_cast<DWORD>(std::min(size, kLargestCall)), &written,
                        nullptr) == 0) {
            return LastErrno();
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= written;
    }
    return 0;
}

}  // namespace tagsmith
