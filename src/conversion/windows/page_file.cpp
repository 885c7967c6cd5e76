/*
 * Joins two queries of one open handle into a single record, or gives nothing when either fails.
 */
#include "page_file.h"

namespace tagsmith {

std::optional<FileFacts> FactsOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    // A failed first query skips the second, so the last error is still its own.
    if (::GetFileInformationByHandle(file, &info) == 0 ||
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) == 0) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow};
    // Widened before the shift, which a 32-bit half cannot take: high 1 and low 5 give 4294967301.
    facts.size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32U) | info.nFileSizeLow);
    facts.last_write = basic.LastWriteTime.QuadPart;
    // The first query has no change time.
    facts.change = basic.ChangeTime.QuadPart;
    facts.links = info.nNumberOfLinks;
    facts.attributes = info.dwFileAttributes;
    return facts;
}

}  // namespace tagsmith
