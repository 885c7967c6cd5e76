#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tagsmith::testing {

// Writes `bytes` to `path`, replacing what it held, and gives it exactly `mode`; throws
// when it cannot, so that a test's set-up stops with the reason.
void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// The bytes of a file; none when it cannot be read. Never waits on a FIFO.
std::string ReadFile(const std::string& path);

// The permission bits of a file.
mode_t ModeOf(const std::string& path);

// Stops the test's set-up when a call of it fails (a POSIX call returning other than 0).
void Must(int result, const char* what);

}  // namespace tagsmith::testing
