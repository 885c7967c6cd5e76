// ScriptSpool on Windows: the script is written through the stream's handle, and a file
// written at its end is cut back there when a write fails.
#include "script_spool.h"

#include <io.h>
#include <windows.h>

#include <optional>

#include "file_io.h"

namespace tagsmith {

namespace {

HANDLE HandleOf(int fd) {
    // The C runtime keeps the handle as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Where a write failure cuts `out` back to, or nothing when it must be left alone: only a
// file on a disk written at its end (a file opened to append stands there too), so that
// nothing it held before is lost.
std::optional<LARGE_INTEGER> CutBackPoint(HANDLE out) {
    LARGE_INTEGER size{};
    LARGE_INTEGER at{};
    if (::GetFileType(out) != FILE_TYPE_DISK || ::GetFileSizeEx(out, &size) == 0 ||
        ::SetFilePointerEx(out, {}, &at, FILE_CURRENT) == 0 || at.QuadPart < size.QuadPart) {
        return std::nullopt;
    }
    return at;
}

}  // namespace

WriteResult ScriptSpool::WriteTo(int out) const {
    const HANDLE handle = HandleOf(out);
    const std::optional<LARGE_INTEGER> cut_back = CutBackPoint(handle);
    for (const Block& block : blocks_) {
        if (const int error = WriteAll(out, block.bytes.get(), block.used); error != 0) {
            if (cut_back && ::SetFilePointerEx(handle, *cut_back, nullptr, FILE_BEGIN) != 0) {
                ::SetEndOfFile(handle);
            }
            return {WriteError::ScriptWrite, error};
        }
    }
    return {};
}

}  // namespace tagsmith
