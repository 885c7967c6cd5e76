#include "tagsmith/paths.h"

#include <algorithm>
#include <array>

#include "ascii_case.h"

namespace tagsmith {

namespace {

constexpr std::array<std::string_view, 5> kRecognisedTypes = {"HTML", "HTM", "SHTML", "HTM-SSI",
                                                              "TXT"};

// Where a path may name its drive before its root: C:\ is the root, C: alone the drive's
// current folder.
constexpr bool kDriveLetters = kPathSeparator == '\\';

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of(kPathSeparators);
}

// "C:index.html" names a file in the drive's current folder.
bool StartsWithDrive(std::string_view path) {
    return kDriveLetters && path.size() >= 2 && path[1] == ':';
}

// Where the last component of `path` begins.
std::size_t NameStart(std::string_view path) {
    const auto separator = LastSeparator(path);
    if (separator != std::string_view::npos) {
        return separator + 1;
    }
    return StartsWithDrive(path) ? 2 : 0;
}

// Whether the separator at `at` is the root itself (/, \ or C:\), which the folder keeps.
bool IsRoot(std::string_view path, std::size_t at) {
    return at == 0 || (at == 2 && StartsWithDrive(path));
}

}  // namespace

std::string ScriptPathFor(std::string_view page_path) {
    const std::size_t name_start = NameStart(page_path);
    // A name such as ".draft.html" keeps its leading dot: the cut looks past it.
    const auto dot = page_path.find('.', name_start + 1);
    const auto stem_length =
        (dot == std::string_view::npos || name_start == page_path.size()) ? page_path.size() : dot;
    std::string script(page_path.substr(0, stem_length));
    script += ".pl";
    return script;
}

void DerivePaths(std::string_view path_box_text, ConversionState& state) {
    state.InputPath = std::string(path_box_text);
    state.OutputPath = ScriptPathFor(path_box_text);
}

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

std::string FolderOf(std::string_view path) {
    const auto separator = LastSeparator(path);
    if (separator == std::string_view::npos) {
        return StartsWithDrive(path) ? std::string(path.substr(0, 2)) : ".";
    }
    return std::string(path.substr(0, IsRoot(path, separator) ? separator + 1 : separator));
}

std::string NameOf(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

}  // namespace tagsmith
