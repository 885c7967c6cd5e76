#pragma once

#include <string>
#include <vector>

namespace tagsmith {

// What the arguments ask of the program before any window is made.
enum class OwnOption { None, Help, Version };

// The arguments split at the first "--": before it the options (Qt's own and ours), after
// it only the page's name, whatever it looks like.
struct ArgumentSplit {
    int options_end = 1;  // the index of the "--", or argc when there is none
    OwnOption own = OwnOption::None;
};

ArgumentSplit SplitArguments(int argc, const char* const* argv);

// What "--help" prints on standard output.
extern const char kWindowUsage[];

// The one command-line text that names the page: every argument after the program's
// name joined by single blanks, not split, trimmed or unquoted, and kept as the file
// system's bytes, exactly as the arguments held them, so that a name in no valid encoding
// still names its file and every name keeps its case.
std::string CommandLineBytes(int argc, const char* const* argv);

// The page's arguments once Qt has taken its own from the options: what it left of them,
// the program's name first, then every argument after the "--".
std::vector<const char*> PageArguments(int left_count, const char* const* left, int argc,
                                       const char* const* argv, const ArgumentSplit& split);

}  // namespace tagsmith
