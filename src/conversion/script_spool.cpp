#include "script_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"

namespace tagsmith {

namespace {

// Where a write failure cuts `out` back to, or -1 when it must be left alone: only a
// regular file written at its end, so that nothing it held before is lost.
off_t CutBackPoint(int out) {
    struct stat status {};
    if (::fstat(out, &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    const int flags = ::fcntl(out, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND) != 0) {
        return status.st_size;
    }
    const off_t at = ::lseek(out, 0, SEEK_CUR);
    return at >= status.st_size ? at : -1;
}

}  // namespace

WriteResult ScriptSpool::WriteTo(int out) const {
    const off_t cut_back = CutBackPoint(out);
    for (const Block& block : blocks_) {
        if (const int error = WriteAll(out, block.bytes.get(), block.used); error != 0) {
            if (cut_back >= 0) {
                static_cast<void>(::ftruncate(out, cut_back));
            }
            return {WriteError::ScriptWrite, error};
        }
    }
    return {};
}

}  // namespace tagsmith
