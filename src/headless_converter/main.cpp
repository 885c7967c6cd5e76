#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tagsmith::RunConvertCommand(arguments, ::isatty(STDIN_FILENO) == 1, stdin, stdout,
                                       stderr);
}
