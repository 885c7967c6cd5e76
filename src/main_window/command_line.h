#pragma once

#include <string>

namespace tagsmith {

// The one command-line text that names the page: every argument after the program's
// name joined by single blanks, not split, trimmed or unquoted, and kept as the file
// system's bytes, exactly as the arguments held them, so that a name in no valid encoding
// still names its file and every name keeps its case.
std::string CommandLineBytes(int argc, const char* const* argv);

}  // namespace tagsmith
