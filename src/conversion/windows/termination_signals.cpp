// The end of a process on Windows: Ctrl-C, Ctrl-Break, a closed console, a logoff or a
// shutdown call the console's handler on a thread of its own. The hidden files go with
// the process by themselves (see script_file.cpp); what is left is to never end it in the
// middle of the steps that make a hidden file and mark it, or put a script in place.
#include <windows.h>

#include <mutex>

#include "tagsmith/termination_signals.h"

namespace tagsmith {

namespace {

// Held by the step that must finish or not begin, and, for good, by the handler.
std::mutex& StepLock() {
    static std::mutex lock;
    return lock;
}

BOOL WINAPI EndBetweenSteps(DWORD /*event*/) {
    StepLock().lock();
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void CleanUpOnTerminationSignals() {
    ::SetConsoleCtrlHandler(EndBetweenSteps, TRUE);
}

void SetUpSignalsForConverting() {
    CleanUpOnTerminationSignals();
}

// The handler runs on a thread of its own: there is nothing to hold back from this one.
TerminationSignalsBlocked::TerminationSignalsBlocked() {}
TerminationSignalsBlocked::~TerminationSignalsBlocked() {}

UninterruptedStep::UninterruptedStep() {
    StepLock().lock();
    announced_ = true;
}

UninterruptedStep::~UninterruptedStep() {
    if (announced_) {
        StepLock().unlock();
    }
}

}  // namespace tagsmith
