#pragma once

#include <string>
#include <string_view>

#include "conversion_state.h"

namespace tagsmith {

// Separator of folders in a path on this platform.
inline constexpr char kPathSeparator = '/';

// The script beside the page: its file name cut at its first "." (a leading "." of a
// name does not count), followed by ".pl".
std::string ScriptPathFor(std::string_view page_path);

// InputPath becomes the path box text unchanged; OutputPath its script.
void DerivePaths(std::string_view path_box_text, ConversionState& state);

}  // namespace tagsmith
