#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tagsmith::testing {

// Where a started program's standard input comes from and its standard output goes.
struct ProgramStreams {
    std::string input;          // a file to read; NUL (every question declined) when empty
    bool output_apart = false;  // standard output in a file of its own, not in the log
};

// A program started as a Windows console starts it: the command line in UTF-16, standard
// input from NUL (so every question is declined), standard output and error into a log
// beside the folder it runs in, and a console of its own for Ctrl-C.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::string& folder,
                   const std::vector<std::string>& arguments, const ProgramStreams& streams = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }

    // What the program has written so far.
    std::string Log() const;

    // What it has written on standard output when that is apart.
    std::string Output() const;

    // Waits at most `milliseconds` for it to end: its exit status, or STILL_ACTIVE.
    DWORD Wait(DWORD milliseconds = INFINITE) const;

    // Sends it Ctrl-C, as its console does; false where it has no console.
    bool Interrupt() const;

    // Hands it a console event (a closed console, a log-off, a shutdown) as the system
    // does: the system's console routine started on a thread of the program, with the
    // event. False where that cannot be done.
    bool RaiseConsoleEvent(DWORD event) const;

private:
    std::string log_;
    std::string output_;
    PROCESS_INFORMATION process_{};
};

// Quotes an argument the way the C runtime reads it back.
std::wstring QuotedArgument(const std::wstring& argument);

}  // namespace tagsmith::testing
