#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace tagsmith {

#ifndef _WIN32
// The signals whose default action ends the process and that may be held back: every
// catchable one, the real-time ones among them, but the four that a fault raises.
sigset_t TerminationSignals();
#endif

// Gives each signal whose default action ends the process, and that is not ignored, a
// handler that removes every hidden file this process's conversions have left in a folder
// (see ScratchName), then ends the process by that same signal, so that its exit status
// stays 128 + the signal's number. A program calls it once at start, after choosing which
// signals it ignores.
void CleanUpOnTerminationSignals();

// What a program does before it converts: SIGXFSZ is ignored, so that a script past the
// file-size limit fails with EFBIG and is reported; CleanUpOnTerminationSignals; and, unless
// SIGBUS is ignored, a bus-error handler that lets large pages be mapped (a page cut short
// while mapped then fails its conversion instead of ending the process). An engine whose
// program does not call it reads every page.
void SetUpSignalsForConverting();

// Holds the termination signals back from the calling thread while it lives; one that
// arrives meanwhile is handled when it ends. Threads started meanwhile keep them blocked
// for good, so that the thread that converts is the one to handle them.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked();
    ~TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
    TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

private:
#ifndef _WIN32
    sigset_t previous_;
#endif
};

// A step that must finish or not begin, such as linking a file under a hidden name and
// renaming it over the script: a handler that runs on this thread meanwhile leaves its
// signal for the step's end, and one that runs on another thread leaves its signal for
// this one to take as the step ends, even where this thread holds it back (or waits for
// it). Once a handler has begun to end the process, no step begins: the constructor waits
// for the end.
class UninterruptedStep {
public:
    UninterruptedStep();
    ~UninterruptedStep();
    UninterruptedStep(const UninterruptedStep&) = delete;
    UninterruptedStep& operator=(const UninterruptedStep&) = delete;

private:
    bool announced_ = false;
};

}  // namespace tagsmith
