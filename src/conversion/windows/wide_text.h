#pragma once

#include <string>
#include <string_view>

namespace tagsmith {

// The engine's paths are UTF-8; Windows names files in UTF-16. Bytes that are no UTF-8
// become U+FFFD, which names no file a user has.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace tagsmith
