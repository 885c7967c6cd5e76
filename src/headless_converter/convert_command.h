#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tagsmith {

// Exit statuses of tagsmith-convert.
inline constexpr int kExitAllConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// The standard streams the command talks through, and which of them are terminals.
struct ConsoleStreams {
    std::FILE* input = nullptr;
    std::FILE* output = nullptr;
    std::FILE* errors = nullptr;
    bool input_is_terminal = false;
    bool errors_is_terminal = false;
    bool output_closed = false;  // the program was started without a standard output
};

// Runs `tagsmith-convert [--yes] FILE...` on the arguments after the program's name.
int RunConvertCommand(const std::vector<std::string>& arguments, const ConsoleStreams& streams);

}  // namespace tagsmith
