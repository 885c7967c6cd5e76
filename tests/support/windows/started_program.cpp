/*
 * Starts a program with its streams redirected to files, then lets a test wait for it, read what
 * it wrote and send it console events. The constructor builds one quoted command line and opens
 * the stream files as inheritable handles. Every later call works on the process information it
 * stored, so a test should check Started() before sending an event. Destruction ends a program
 * that is still running and then deletes its output files.
 */
#include "started_program.h"

#include <cstdint>

#include "files.h"
#include "windows/wide_text.h"

namespace tagsmith::testing {

// Backslashes are special only in front of a quote, so they are counted and written once the next
// character is known.
std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the backslashes are doubled and one more escapes the quote: a\"b has one,
        // so three are written. Before another character they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

StartedProgram::StartedProgram(const std::string& program, const std::string& folder,
                               const std::vector<std::string>& arguments,
                               const ProgramStreams& streams)
    : log_(folder + ".log"), output_(streams.output_apart ? folder + ".out" : log_) {
    const std::wstring wide_program = Widen(program);
    std::wstring command_line = QuotedArgument(wide_program);
    for (const std::string& argument : arguments) {
        command_line += L" " + QuotedArgument(Widen(argument));
    }
    // TRUE makes the handles inheritable, which the program needs to receive them as its standard
    // streams.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE errors =
        ::CreateFileW(Widen(log_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherited, CREATE_ALWAYS, 0, nullptr);
    // Without a separate file both streams share one handle and so one file position. Two
    // independent openings of the log would overwrite each other's text.
    const HANDLE output = streams.output_apart
                              ? ::CreateFileW(Widen(output_).c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                              CREATE_ALWAYS, 0, nullptr)
                              : errors;
    const std::wstring input_name = streams.input.empty() ? L"NUL" : Widen(streams.input);
    const HANDLE input =
        ::CreateFileW(input_name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    if (::CreateProcessW(wide_program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                         CREATE_NEW_CONSOLE, nullptr, Widen(folder).c_str(), &startup,
                         &process_) == 0) {
        // Clears the process handle, so Started() is false and Wait returns STILL_ACTIVE at once.
        process_ = {};
    }
    // The program has its own inherited copies by now. A shared handle must be closed only once.
    if (output != errors) {
        ::CloseHandle(output);
    }
    ::CloseHandle(errors);
    ::CloseHandle(input);
}

StartedProgram::~StartedProgram() {
    if (Started()) {
        if (Wait(0) == STILL_ACTIVE) {
            ::TerminateProcess(process_.hProcess, 1);
            // TerminateProcess returns before the process is gone. Its open log handles do not
            // allow deletion, so the files can be deleted only after this wait.
            Wait();
        }
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    ::DeleteFileW(Widen(log_).c_str());
    ::DeleteFileW(Widen(output_).c_str());
}

std::string StartedProgram::Log() const {
    return ReadFile(log_);
}

std::string StartedProgram::Output() const {
    return ReadFile(output_);
}

DWORD StartedProgram::Wait(DWORD milliseconds) const {
    // A program that never started, a timeout and a failed wait all give the same answer.
    if (!Started() || ::WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) {
        return STILL_ACTIVE;
    }
    DWORD status = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.hProcess, &status);
    return status;
}

// Ctrl-C reaches every process of a console: this one joins the program's console for the
// moment it sends it, and ignores it meanwhile.
bool StartedProgram::Interrupt() const {
    ::FreeConsole();
    // A process can be attached to one console only, so its own was given up first. This process
    // has no console after the call, whatever the result.
    if (::AttachConsole(process_.dwProcessId) == 0) {
        return false;
    }
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    // Group 0 addresses every process on the console, this one included, hence the ignoring set
    // just before.
    const bool sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
    ::FreeConsole();
    return sent;
}

// The system's console routine lies in a system library, at the same address in every
// process.
bool StartedProgram::RaiseConsoleEvent(DWORD event) const {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC routine = kernel == nullptr ? nullptr : ::GetProcAddress(kernel, "CtrlRoutine");
    if (routine == nullptr) {
        return false;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the event is the routine's one argument
    auto* const argument = reinterpret_cast<void*>(static_cast<std::uintptr_t>(event));
    // The routine takes the event as its thread's argument.
    auto* const start = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine));
    // The thread runs inside the program, so the routine's address found here must hold there too.
    const HANDLE thread =
        ::CreateRemoteThread(process_.hProcess, nullptr, 0, start, argument, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    ::CloseHandle(thread);
    // True means that the thread was started, not that the program has finished handling the
    // event.
    return true;
}

}  // namespace tagsmith::testing
