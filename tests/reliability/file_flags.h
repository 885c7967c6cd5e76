#pragma once

#include <string>

namespace tagsmith::reliability {

// The file attributes that even root's writes obey (chattr +a, +i).
enum class FileFlag { AppendOnly, Immutable };

// Sets the flag on a file or folder; empty, or why it cannot be set here (tmpfs, no
// CAP_LINUX_IMMUTABLE).
std::string SetFileFlag(const std::string& path, FileFlag flag);

// Clears those flags from everything under `folder`, so that it can be removed.
void ClearFileFlags(const std::string& folder);

}  // namespace tagsmith::reliability
