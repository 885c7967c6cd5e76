// tagsmith-convert on Windows: the arguments come as UTF-16, whatever the code page, and
// reach the engine as UTF-8, as every path in it is.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert_command.h"
#include "tagsmith/standard_streams.h"
#include "tagsmith/termination_signals.h"

namespace {

std::string Utf8Of(const wchar_t* text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// Whether standard input is a console someone types at. The C runtime's isatty says yes for
// every character device, NUL among them, where nobody would answer a question.
bool InputIsConsole() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Whether standard error is a console that redraws a progress line: it must take the
// terminal's sequences, which a console before Windows 10 shows as text.
bool ErrorsIsTerminal() {
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return ::GetConsoleMode(errors, &mode) != 0 &&
           ::SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Told before it is filled: a script sent to a closed standard output reaches no one.
    const bool output_closed = ::_get_osfhandle(STDOUT_FILENO) < 0;
    tagsmith::FillClosedStandardStreams();
    // The reports name files in UTF-8: the console shows them so, and a pipe gets the bytes.
    ::SetConsoleOutputCP(CP_UTF8);
    // Lines end as on every system: the reports and scripts are bytes, not text to
    // translate, and so is a page read from standard input.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Each line of the report in one write: runs that share a log never mix their lines.
    static char report_buffer[BUFSIZ];
    std::setvbuf(stderr, report_buffer, _IOLBF, sizeof report_buffer);
    tagsmith::SetUpSignalsForConverting();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Utf8Of(argv[i]));
    }
    return tagsmith::RunConvertCommand(arguments, {.input = stdin,
                                                   .output = stdout,
                                                   .errors = stderr,
                                                   .input_is_terminal = InputIsConsole(),
                                                   .errors_is_terminal = ErrorsIsTerminal(),
                                                   .output_closed = output_closed});
}
