#pragma once

#include <string_view>

namespace tagsmith {

// Writes `text` at `out` with a backslash before every double quote, nothing else
// changed, and returns the end of what it wrote. `out` has room for twice the text.
char* EscapeQuotes(std::string_view text, char* out);

}  // namespace tagsmith
