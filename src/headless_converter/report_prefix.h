#pragma once

namespace tagsmith {

// What begins every line the program writes on standard error: its name.
inline constexpr const char* kReportPrefix = "tagsmith-convert: ";

}  // namespace tagsmith
