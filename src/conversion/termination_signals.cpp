#include "tagsmith/termination_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "scratch_name.h"

namespace tagsmith {

namespace {

constexpr std::array kTerminationSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                                            SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                                            SIGXCPU, SIGXFSZ, SIGPOLL};

// The uninterrupted steps under way on any thread, and whether a handler is ending the
// process: from then on no step begins, and those under way finish before the hidden
// files are removed, on whichever thread the signal came to.
std::atomic<int> steps_under_way{0};
std::atomic<bool> ending{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read from a signal handler");

void EndBySignal(int signal_number) {
    const int saved_errno = errno;
    ending.store(true);
    while (steps_under_way.load() != 0) {
        // A step is a link and a rename on a thread that holds the signal back.
    }
    RemoveScratchFiles();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    // Blocked while this handler runs: delivered, at its default, as soon as it returns.
    ::raise(signal_number);
    errno = saved_errno;
}

}  // namespace

sigset_t TerminationSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal_number : kTerminationSignals) {
        ::sigaddset(&set, signal_number);
    }
    return set;
}

void CleanUpOnTerminationSignals() {
    struct sigaction handler {};
    handler.sa_handler = EndBySignal;
    handler.sa_mask = TerminationSignals();
    handler.sa_flags = SA_RESTART;
    for (const int signal_number : kTerminationSignals) {
        struct sigaction current {};
        // An ignored signal stays ignored (nohup, or the program's own choice).
        if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            ::sigaction(signal_number, &handler, nullptr);
        }
    }
}

void SetUpSignalsForConverting() {
    ::signal(SIGXFSZ, SIG_IGN);
    CleanUpOnTerminationSignals();
}

TerminationSignalsBlocked::TerminationSignalsBlocked() {
    const sigset_t set = TerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

UninterruptedStep::UninterruptedStep() {
    steps_under_way.fetch_add(1);
    if (ending.load()) {
        // Another thread is ending the process by a signal: this step never begins.
        steps_under_way.fetch_sub(1);
        for (;;) {
            ::pause();
        }
    }
}

UninterruptedStep::~UninterruptedStep() {
    steps_under_way.fetch_sub(1);
}

}  // namespace tagsmith
