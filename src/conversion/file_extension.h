#pragma once

#include <string>
#include <string_view>

namespace tagsmith {

// The text after the last "." of the path; the whole path when it has none.
std::string FileExtension(std::string_view path);

// Whether the extension names one of the page types converted without asking.
bool IsRecognisedType(std::string_view extension);

}  // namespace tagsmith
