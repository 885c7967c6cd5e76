#include "tagsmith/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tagsmith {

namespace {

constexpr std::array<std::string_view, 5> kRecognisedTypes = {"HTML", "HTM", "SHTML", "HTM-SSI",
                                                              "TXT"};

// The ASCII letters only: the locale's rule would turn "i" into a letter outside ASCII.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string ScriptPathFor(std::string_view page_path) {
    const auto separator = page_path.rfind(kPathSeparator);
    const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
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
    const auto separator = path.rfind(kPathSeparator);
    if (separator == std::string_view::npos) {
        return ".";
    }
    return std::string(separator == 0 ? path.substr(0, 1) : path.substr(0, separator));
}

std::string NameOf(std::string_view path) {
    const auto separator = path.rfind(kPathSeparator);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

FileQuery QueryRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode) ? FileQuery::Found : FileQuery::Missing;
    }
    return errno == ENOENT ? FileQuery::Missing : FileQuery::Unanswered;
}

}  // namespace tagsmith
