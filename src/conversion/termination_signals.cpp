#include "tagsmith/termination_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "page_window.h"
#include "scratch_name.h"

namespace tagsmith {

namespace {

// Every signal whose default action ends the process, but SIGKILL, the four that a fault
// raises and the real-time ones (counted at run time: the C library keeps the first few).
constexpr std::array kHeldBackSignals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTRAP, SIGABRT,   SIGUSR1,
                                         SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                         SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};

// Raised by a fault on the thread that made it: blocked, the kernel would end the process
// at once, so they are never held back; a handler removes the files and raises it again.
constexpr std::array kFaultSignals = {SIGBUS, SIGSEGV, SIGFPE, SIGILL};

// The protocol's one state: no step and no ending (kIdle), a handler ending the process
// (kEnding), or the thread inside an uninterrupted step. No thread of the system has
// either id.
const pthread_t kIdle = 0;
const pthread_t kEnding = static_cast<pthread_t>(-1);
std::atomic<pthread_t> protocol_state{kIdle};

// Steps under way on any thread, announced or not: the handler that ends the process
// waits for them before it removes the hidden files.
std::atomic<int> steps_under_way{0};
thread_local int steps_on_this_thread = 0;  // a fault inside a step waits for no other

// The process whose handlers follow the protocol: a child made by fork keeps the handlers
// until it executes a program, but neither the steps nor the files are its own.
std::atomic<pid_t> handling_process{-1};

static_assert(std::atomic<pthread_t>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from a signal handler");

template <typename Visit>
void ForEachTerminationSignal(Visit visit) {
    for (const int signal_number : kHeldBackSignals) {
        visit(signal_number);
    }
    for (const int signal_number : kFaultSignals) {
        visit(signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        visit(signal_number);
    }
}

[[noreturn]] void WaitForTheEnd() {
    for (;;) {
        ::pause();
    }
}

bool IsFaultSignal(int signal_number) {
    for (const int fault : kFaultSignals) {
        if (fault == signal_number) {
            return true;
        }
    }
    return false;
}

// The first signal that came to this thread inside a step, raised again by this thread
// when its steps are done; and whether a fault signal sent by someone is among them.
thread_local std::atomic<int> deferred_signal{0};
thread_local std::atomic<bool> fault_deferred{false};

// True when the signal waits for the end of the step that this thread is in. A held-back
// signal always does: the step holds nothing back, which saves two calls a step.
// So does a fault signal that was sent (si_code 0 or below, or the kernel's, as from a
// tracer), the first time; one that comes again at once is a fault that repeats as its
// instruction is retried. A real fault, or an abort of the step itself, ends the process now.
bool DeferredToStepEnd(int signal_number, const siginfo_t& info) {
    if (IsFaultSignal(signal_number) &&
        ((info.si_code > 0 && info.si_code != SI_KERNEL) || fault_deferred.exchange(true))) {
        return false;
    }
    if (signal_number == SIGABRT && info.si_code == SI_TKILL && info.si_pid == ::getpid()) {
        return false;
    }
    int none = 0;
    deferred_signal.compare_exchange_strong(none, signal_number);
    return true;
}

// A signal left by a handler on another thread for the announced step's end. It is not
// sent to the step's thread, which may hold the signal back for good (the watch's threads
// leave their ending signals to a signalfd): the step's end takes it from here.
std::atomic<int> passed_on_signal{0};

// Leaves the signal for the end of the step that `step` has announced: true when that
// step is still under way, and so will take it; false when the step ended meanwhile and
// the signal is this handler's again.
bool LeaveForStepEnd(pthread_t step, int signal_number) {
    int none = 0;
    if (!passed_on_signal.compare_exchange_strong(none, signal_number)) {
        return true;  // one signal is already on its way to ending the process
    }
    if (::pthread_equal(protocol_state.load(), step) != 0) {
        return true;  // the step, still announced, looks for it once it has ended
    }
    return passed_on_signal.exchange(0) == 0;  // taken by the step as it ended, or not
}

// True when this handler is to end the process; false when the signal has been left to
// the thread inside a step, which handles it when the step is done.
bool TakeTheEnd(int signal_number, const siginfo_t& info) {
    if (steps_on_this_thread > 0 && DeferredToStepEnd(signal_number, info)) {
        return false;
    }
    pthread_t seen = kIdle;
    while (!protocol_state.compare_exchange_strong(seen, kEnding)) {
        if (seen == kEnding) {
            WaitForTheEnd();  // another thread's handler ends the process
        }
        if (::pthread_equal(seen, ::pthread_self()) != 0) {
            protocol_state.store(kEnding);  // a fault or abort inside the step itself
            return true;
        }
        if (LeaveForStepEnd(seen, signal_number)) {
            return false;
        }
        seen = kIdle;
    }
    return true;
}

// Raises on this thread a signal that it may hold back, and lets it through.
void RaiseHere(int signal_number) {
    ::raise(signal_number);
    sigset_t one;
    ::sigemptyset(&one);
    ::sigaddset(&one, signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

// Blocked while this handler runs: delivered, at its default, as soon as it returns.
void RaiseAtDefault(int signal_number) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
}

void EndBySignal(int signal_number, siginfo_t* info, void* /*context*/) {
    const int saved_errno = errno;
    if (::getpid() == handling_process.load()) {
        if (!TakeTheEnd(signal_number, *info)) {
            errno = saved_errno;
            return;
        }
        // Steps under way on other threads at once (a run of many pages) finish first.
        while (steps_under_way.load() != steps_on_this_thread) {
        }
        RemoveScratchFiles();
    }
    RaiseAtDefault(signal_number);
    errno = saved_errno;
}

}  // namespace

sigset_t TerminationSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal_number : kHeldBackSignals) {
        ::sigaddset(&set, signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        ::sigaddset(&set, signal_number);
    }
    return set;
}

void CleanUpOnTerminationSignals() {
    handling_process.store(::getpid());
    struct sigaction handler {};
    handler.sa_sigaction = EndBySignal;
    // Every one of them, the fault signals too: no handler runs inside another.
    handler.sa_mask = TerminationSignals();
    for (const int signal_number : kFaultSignals) {
        ::sigaddset(&handler.sa_mask, signal_number);
    }
    handler.sa_flags = SA_RESTART | SA_SIGINFO;
    ForEachTerminationSignal([&handler](int signal_number) {
        struct sigaction current {};
        // An ignored signal stays ignored (nohup, or the program's own choice), and one
        // already handled (a sanitizer's) stays so.
        if (::sigaction(signal_number, nullptr, &current) == 0 &&
            (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
            ::sigaction(signal_number, &handler, nullptr);
        }
    });
}

void SetUpSignalsForConverting() {
    ::signal(SIGXFSZ, SIG_IGN);
    CleanUpOnTerminationSignals();
    WatchMappedPages();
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
    ++steps_on_this_thread;
    if (protocol_state.load() == kEnding) {
        --steps_on_this_thread;
        steps_under_way.fetch_sub(1);
        WaitForTheEnd();  // a handler is removing the files: nothing new may be made
    }
    pthread_t seen = kIdle;
    // One step at a time is announced, for the handlers on other threads to pass their
    // signal on to; a second at once is only counted.
    announced_ = protocol_state.compare_exchange_strong(seen, ::pthread_self());
    if (seen == kEnding) {
        WaitForTheEnd();  // a handler has removed the files: nothing new may be made
    }
}

UninterruptedStep::~UninterruptedStep() {
    --steps_on_this_thread;
    steps_under_way.fetch_sub(1);
    if (announced_) {
        protocol_state.store(kIdle);
        if (const int signal_number = passed_on_signal.exchange(0); signal_number != 0) {
            RaiseHere(signal_number);
        }
    }
    if (steps_on_this_thread == 0) {
        fault_deferred.store(false);
        if (const int signal_number = deferred_signal.exchange(0); signal_number != 0) {
            ::raise(signal_number);
        }
    }
}

}  // namespace tagsmith
