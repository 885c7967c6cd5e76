#include "command_line.h"

namespace tagsmith {

std::string CommandLineBytes(int argc, const char* const* argv) {
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        bytes += i > 1 ? " " : "";
        bytes += argv[i];
    }
    return bytes;
}

}  // namespace tagsmith
