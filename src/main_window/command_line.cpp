/*
 * Divides the raw arguments between the program's own options, Qt's options and the page's name.
 * SplitArguments runs first; its options_end bounds what Qt may consume, and PageArguments then
 * puts Qt's leftovers together with the arguments after "--", for CommandLineBytes to join.
 */
#include "command_line.h"

#include <cstring>

namespace tagsmith {

namespace {

struct OwnOptionName {
    const char* name;
    OwnOption option;
};

constexpr OwnOptionName kOwnOptions[] = {
    {"--help", OwnOption::Help},
    {"-h", OwnOption::Help},
    {"--version", OwnOption::Version},
};

OwnOption OwnOptionOf(const char* argument) {
    for (const OwnOptionName& own : kOwnOptions) {
        if (std::strcmp(argument, own.name) == 0) {
            return own.option;
        }
    }
    return OwnOption::None;
}

}  // namespace

const char kWindowUsage[] =
    "Usage: tagsmith [FILE]\n"
    "Opens the window; a FILE named converts into the Perl CGI script beside it as the\n"
    "window appears. All the arguments, joined by blanks, name one page.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end of options: every later argument is part of FILE\n"
    "\n"
    "Qt's own options (such as -platform NAME or -reverse) act only before \"--\".\n";

ArgumentSplit SplitArguments(int argc, const char* const* argv) {
    ArgumentSplit split{.options_end = argc};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            split.options_end = i;
            break;
        }
        // The first own option wins: "--version --help" gives Version, though the scan goes on to
        // find the "--".
        if (split.own == OwnOption::None) {
            split.own = OwnOptionOf(argv[i]);
        }
    }
    return split;
}

std::string CommandLineBytes(int argc, const char* const* argv) {
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        bytes += i > 1 ? " " : "";
        bytes += argv[i];
    }
    return bytes;
}

std::vector<const char*> PageArguments(int left_count, const char* const* left, int argc,
                                       const char* const* argv, const ArgumentSplit& split) {
    std::vector<const char*> page(left, left + left_count);
    // Starts past the "--" itself; without one, options_end is argc and nothing is added. For
    // "tagsmith -- -h b.html", left holds just the program's name, and "-h" and "b.html" follow
    // it.
    for (int i = split.options_end + 1; i < argc; ++i) {
        page.push_back(argv[i]);
    }
    return page;
}

}  // namespace tagsmith
