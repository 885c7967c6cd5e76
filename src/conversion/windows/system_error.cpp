/*
 * Turns the calling thread's last Windows error into an errno value by searching a fixed table,
 * where several Windows codes may share one errno.
 */
#include "system_error.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace tagsmith {

namespace {

// The size must match the rows: a spare entry would be {0, 0} and turn error 0 into errno 0.
constexpr std::array<std::pair<DWORD, int>, 22> kErrnoOf = {{
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_NOT_READY, ENOENT},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_INVALID_FUNCTION, ENOSYS},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
}};

}  // namespace

int LastErrno() {
    // Read first, since a later system call may overwrite it.
    const DWORD error = ::GetLastError();
    const auto* found = std::find_if(kErrnoOf.begin(), kErrnoOf.end(),
                                     [error](const auto& entry) { return entry.first == error; });
    // ERROR_SHARING_VIOLATION gives EBUSY; error 0 has no row, so even that gives EIO and never 0.
    return found == kErrnoOf.end() ? EIO : found->second;
}

}  // namespace tagsmith
