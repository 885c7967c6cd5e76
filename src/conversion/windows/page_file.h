#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "file_identity.h"

namespace tagsmith {

// What the engine needs to know of an open file on Windows, as one call tells it.
struct FileFacts {
    FileIdentity identity;
    std::int64_t size = 0;
    std::int64_t last_write = 0;
    std::int64_t change = 0;  // the last write or change of the file's attributes or names
    DWORD links = 0;
    DWORD attributes = 0;
};

// The facts of the file open as `file`; nothing with the last error set.
std::optional<FileFacts> FactsOf(HANDLE file);

}  // namespace tagsmith
