#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "convert_command.h"
#include "tagsmith/standard_streams.h"
#include "tagsmith/termination_signals.h"

int main(int argc, char** argv) {
    tagsmith::FillClosedStandardStreams();
    // A closed standard error stops no conversion: the exit status still tells the outcome.
    std::signal(SIGPIPE, SIG_IGN);
    tagsmith::SetUpSignalsForConverting();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tagsmith::RunConvertCommand(arguments, ::isatty(STDIN_FILENO) == 1, stdin, stdout,
                                       stderr);
}
