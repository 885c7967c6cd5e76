#include "derive_paths.h"

namespace tagsmith {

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

}  // namespace tagsmith
