// tagsmith-convert with its standard error on a real pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Runs the converter in a child process whose standard error is a pseudo-terminal, then checks
// both what a user is left looking at and what flashed by before it. RunOnTerminal gathers the raw
// bytes and the exit status, and Screen replays those bytes into the final lines. The test
// compares these lines with the expected screen, and searches the raw bytes for progress lines
// that were erased and so are missing from it.
struct TerminalRun {
    int status = -1;
    std::string bytes;  // all the terminal received
};

// Runs the program in `folder` with its standard error on a new pseudo-terminal, and its
// standard input too when `typed` is not empty: that is typed once the program asks.
TerminalRun RunOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                          const std::string& typed = "") {
    // O_NOCTTY keeps the test itself from gaining this as its controlling terminal. The other side
    // can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return {};
    }
    // Copied at once, because ptsname returns a buffer that a later call may overwrite.
    const std::string terminal = ::ptsname(master);
    const std::string program = TAGSMITH_CONVERT_PROGRAM;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int slave = ::open(terminal.c_str(), O_RDWR);
        const int null = ::open("/dev/null", O_RDWR);
        // A failed setup ends with 125 and a failed execv with 126, neither of which a case
        // expects. _exit skips the exit handlers and stdio buffers inherited from the test
        // process.
        if (slave < 0 || null < 0 || ::chdir(folder.Path().c_str()) != 0) {
            ::_exit(125);
        }
        ::dup2(typed.empty() ? null : slave, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::close(master);
        // The pointers borrow from `program` and `arguments`, which outlive the execv call; the
        // list must end with a null pointer.
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(126);
    }
    TerminalRun run;
    bool typed_yet = typed.empty();
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        // The ten seconds apply to each wait, not to the whole run: any output starts them again.
        // After the kill, waitpid below cannot hang, and the status becomes -1.
        if (::poll(&ready, 1, 10'000) <= 0) {
            ADD_FAILURE() << "the terminal stayed silent; so far:\n" << run.bytes;
            ::kill(child, SIGKILL);
            break;
        }
        char block[4096];
        const ssize_t got = ::read(master, block, sizeof block);
        if (got <= 0) {
            break;  // EIO: the program has ended and closed the terminal
        }
        run.bytes.append(block, static_cast<std::size_t>(got));
        // The search covers all bytes so far, since the prompt may be split between two reads. The
        // flag is needed because the prompt stays in `bytes` and would be found again after each
        // later read.
        if (!typed_yet && run.bytes.find("[y/N] ") != std::string::npos) {
            static_cast<void>(::write(master, typed.data(), typed.size()));
            typed_yet = true;
        }
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What the terminal shows in the end: carriage returns and "erase to the end of the line"
// rewrite the line, as a terminal does.
std::vector<std::string> Screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    const std::string erase = "\033[K";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Taken anew for each byte, because emplace_back below may move the lines.
        std::string& line = lines.back();
        if (bytes.compare(i, erase.size(), erase) == 0) {
            // The column never exceeds the line's length, so this only cuts. "ab\r", the erase
            // sequence and "c" leave "c".
            line.resize(column);
            // One less than the sequence's length, as the loop adds the last step.
            i += erase.size() - 1;
        } else if (bytes[i] == '\r') {
            column = 0;
        } else if (bytes[i] == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (column < line.size()) {
            // Without an erase, the old tail stays: "abc\rX" shows "Xbc".
            line[column++] = bytes[i];
        } else {
            line.push_back(bytes[i]);
            ++column;
        }
    }
    // A final newline opens an empty line that holds nothing; no output at all gives no lines.
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Why no pseudo-terminal can be had here (a system without /dev/pts), or empty.
std::string TerminalSkipReason() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return std::string("no pseudo-terminal: ") + std::strerror(errno);
    }
    ::close(master);
    return "";
}

TEST(TerminalReport, OneProgressLineThenTheFailuresAndTheFinalCount) {
    // Checked first, so that a system without pseudo-terminals skips the test instead of failing
    // in RunOnTerminal.
    if (const std::string reason = TerminalSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const std::string me = "tagsmith-convert: ";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* typed;
        int status;
        std::vector<std::string> screen;
        std::vector<std::string> seen;  // among what the progress line showed on the way
    };
    // gone.html is never created and x.pl is a folder, hence 3 of 5 converted. The terminal echoes
    // the typed "n" onto the prompt line, while Ctrl-D, byte 4, ends the input without showing.
    const Case cases[] = {
        {"batch/failures",
         {"--yes", "a.html", "gone.html", "b.html", "x.html", "c.html"},
         "",
         1,
         {me + "ERROR: File Not Found: gone.html", me + "ERROR: Unable to Open File: x.html",
          me + "x.pl: Is a directory", me + "3 of 5 pages converted, 2 failed"},
         {me + "1 of 5 pages", me + "2 of 5 pages, 1 failed", me + "5 of 5 pages, 2 failed"}},
        {"batch/all_converted",
         {"--yes", "a.html", "b.html", "c.html"},
         "",
         0,
         {me + "3 of 3 pages converted"},
         {me + "2 of 3 pages"}},
        {"batch/verbose",
         {"--yes", "--verbose", "a.html", "b.html"},
         "",
         0,
         {me + "Validating...", me + "Processing...", me + "Created PERL File: a.pl",
          me + "Validating...", me + "Processing...", me + "Created PERL File: b.pl"},
         {}},
        {"asked/no",
         {"kept.html"},
         "n\n",
         1,
         {me + "ERROR: File already exists ! kept.pl [y/N] n",
          me + "kept.html not converted: the answer was no",
          me + "0 of 1 page converted, 1 failed"},
         {}},
        {"asked/ctrl_d",
         {"kept.html", "a.html"},
         "\x04",
         1,
         {me + "ERROR: File already exists ! kept.pl [y/N] ",
          me + "kept.html not converted: the answer was no",
          me + "1 of 2 pages converted, 1 failed"},
         {me + "1 of 2 pages, 1 failed"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const char* name : {"a.html", "b.html", "c.html", "x.html", "kept.html"}) {
            // Each page's text is its own name, so the script expected for a.html comes from the
            // text "a.html".
            WriteFile(folder / name, name);
        }
        std::filesystem::create_directory(folder / "x.pl");
        WriteFile(folder / "kept.pl", "old");
        const TerminalRun run = RunOnTerminal(folder, c.arguments, c.typed);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(Screen(run.bytes), c.screen) << c.name;
        for (const std::string& line : c.seen) {
            // The carriage return and erase must follow directly, which proves the line was shown
            // whole and then wiped.
            EXPECT_NE(run.bytes.find(line + "\r\033[K"), std::string::npos)
                << c.name << ": " << line;
        }
        if (std::string(c.name) == "batch/verbose") {
            EXPECT_EQ(run.bytes.find('\033'), std::string::npos) << c.name;
        }
        // No case may replace this script: its page is either not named or its question is
        // refused.
        EXPECT_EQ(ReadFile(folder / "kept.pl"), "old") << c.name;
        const bool a_named =
            std::find(c.arguments.begin(), c.arguments.end(), "a.html") != c.arguments.end();
        EXPECT_EQ(ReadFile(folder / "a.pl"), a_named ? FormatScript("a.html") : "") << c.name;
    }
}

}  // namespace
}  // namespace tagsmith
