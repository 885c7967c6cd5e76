#include "tagsmith/termination_signals.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "scratch_name.h"

namespace tagsmith {

namespace {

constexpr std::array kTerminationSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                                            SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                                            SIGXCPU, SIGXFSZ, SIGPOLL};

// The thread inside an uninterrupted step, or 0 (no thread of the system has that id).
std::atomic<pthread_t> step_thread{0};

static_assert(std::atomic<pthread_t>::is_always_lock_free, "read from a signal handler");

void EndBySignal(int signal_number) {
    const int saved_errno = errno;
    if (const pthread_t step = step_thread.load();
        step != 0 && !::pthread_equal(step, ::pthread_self())) {
        // The step finishes first; its thread handles the signal when it ends.
        ::pthread_kill(step, signal_number);
        errno = saved_errno;
        return;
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
    pthread_t none = 0;
    // One step at a time is announced; a second at once is still blocked on its thread.
    announced_ = step_thread.compare_exchange_strong(none, ::pthread_self());
}

UninterruptedStep::~UninterruptedStep() {
    if (announced_) {
        step_thread.store(0);
    }
}

}  // namespace tagsmith
