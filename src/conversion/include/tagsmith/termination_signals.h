#pragma once

#include <signal.h>

namespace tagsmith {

// The catchable signals whose default action ends the process.
sigset_t TerminationSignals();

// Gives each of those signals that is not ignored a handler that removes every hidden
// file a conversion has left in a folder (see ScratchName), then ends the process by
// that same signal, so that its exit status stays 128 + the signal's number. A program
// calls it once at start, after choosing which signals it ignores.
void CleanUpOnTerminationSignals();

// What a program does before it converts: SIGXFSZ is ignored, so that a script past the
// file-size limit fails with EFBIG and is reported, then CleanUpOnTerminationSignals.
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
    sigset_t previous_;
};

// A step that must finish or not begin, such as linking a file under a hidden name and
// renaming it over the script: the signals are held back from this thread, a handler
// that runs on another thread meanwhile waits for the step to end before it removes the
// hidden files, and no step begins once a handler has begun.
class UninterruptedStep {
public:
    UninterruptedStep();
    ~UninterruptedStep();
    UninterruptedStep(const UninterruptedStep&) = delete;
    UninterruptedStep& operator=(const UninterruptedStep&) = delete;

private:
    TerminationSignalsBlocked blocked_;
};

}  // namespace tagsmith
