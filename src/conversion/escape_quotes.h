#pragma once

#include <string>
#include <string_view>

namespace tagsmith {

// The line with a backslash before every double quote; nothing else changes.
std::string EscapeQuotes(std::string_view line);

}  // namespace tagsmith
