#include "file_extension.h"

#include <algorithm>
#include <array>

namespace tagsmith {

namespace {

constexpr std::array<std::string_view, 5> kRecognisedTypes = {"HTML", "HTM", "SHTML", "HTM-SSI",
                                                              "TXT"};

// The ASCII letters only: the locale's rule would turn "i" into a letter outside ASCII.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FileExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    return std::string(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

bool IsRecognisedType(std::string_view extension) {
    std::string upper(extension);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return std::find(kRecognisedTypes.begin(), kRecognisedTypes.end(), upper) !=
           kRecognisedTypes.end();
}

}  // namespace tagsmith
