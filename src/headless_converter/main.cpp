#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "convert_command.h"
#include "standard_streams.h"
#include "termination_signals.h"

int main(int argc, char** argv) {
    tagsmith::FillClosedStandardStreams();
    // A script past the file-size limit fails with EFBIG and is reported, and a closed
    // standard error stops no conversion: the exit status still tells the outcome.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    tagsmith::CleanUpOnTerminationSignals();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tagsmith::RunConvertCommand(arguments, ::isatty(STDIN_FILENO) == 1, stdin, stdout,
                                       stderr);
}
