#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "convert_command.h"
#include "tagsmith/standard_streams.h"
#include "tagsmith/termination_signals.h"

int main(int argc, char** argv) {
    // Told before it is filled: a script sent to a closed standard output reaches no one.
    const bool output_closed = ::fcntl(STDOUT_FILENO, F_GETFD) < 0;
    tagsmith::FillClosedStandardStreams();
    // Each line of the report in one write: runs that share a log never mix their lines,
    // and a site of pages costs a few writes per page, not one per character.
    static char report_buffer[BUFSIZ];
    std::setvbuf(stderr, report_buffer, _IOLBF, sizeof report_buffer);
    // A closed standard error stops no conversion: the exit status still tells the outcome.
    std::signal(SIGPIPE, SIG_IGN);
    tagsmith::SetUpSignalsForConverting();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tagsmith::RunConvertCommand(arguments,
                                       {.input = stdin,
                                        .output = stdout,
                                        .errors = stderr,
                                        .input_is_terminal = ::isatty(STDIN_FILENO) == 1,
                                        .errors_is_terminal = ::isatty(STDERR_FILENO) == 1,
                                        .output_closed = output_closed});
}
