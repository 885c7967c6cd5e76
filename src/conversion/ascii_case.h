#pragma once

#include <algorithm>
#include <string_view>

namespace tagsmith {

// The ASCII letters only: the locale's rule would turn "i" into a letter outside ASCII.
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether two names are the same once both are upper-cased.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace tagsmith
