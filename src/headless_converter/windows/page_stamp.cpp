// PageStamp on Windows: the file's volume and index, size and times, as one open of its
// attributes tells them (a link at the name followed).
#include "page_stamp.h"

#include <windows.h>

#include "wide_text.h"

namespace tagsmith {

namespace {

// Times on Windows count 100 ns since 1601; only their equality matters here.
timespec TimeOf(LARGE_INTEGER time) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kNanosecondsPerTick = 100;
    return {static_cast<std::time_t>(time.QuadPart / kTicksPerSecond),
            static_cast<long>((time.QuadPart % kTicksPerSecond) * kNanosecondsPerTick)};
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool PageStamp::operator==(const PageStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

std::optional<PageStamp> StampOf(const std::string& path) {
    // Shared with everyone, and a folder opens too: it is no page, which the converter says.
    const HANDLE file = ::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const bool told =
        ::GetFileInformationByHandle(file, &info) != 0 &&
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) != 0;
    ::CloseHandle(file);
    if (!told) {
        return std::nullopt;
    }
    return PageStamp{
        info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow,
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32U) | info.nFileSizeLow),
        TimeOf(basic.LastWriteTime), TimeOf(basic.ChangeTime)};
}

}  // namespace tagsmith
