#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tagsmith {

// Exit statuses of tagsmith-convert.
inline constexpr int kExitAllConverted = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs `tagsmith-convert [--yes] FILE...` on the arguments after the program's name.
int RunConvertCommand(const std::vector<std::string>& arguments, bool input_is_terminal,
                      std::FILE* input, std::FILE* output, std::FILE* errors);

}  // namespace tagsmith
