// The engine's signal handling as a host program meets it: process-wide dispositions are
// changed only by the set-up a program asks for, never by a conversion, and the handlers
// act only in the process that recorded the hidden names. Each case runs in a child, since
// dispositions are the whole process's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "files.h"
#include "scratch_name.h"
#include "tagsmith/termination_signals.h"
#include "tagsmith/unique_fd.h"
#include "temp_folder.h"
#include "write_script.h"

namespace tagsmith {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// Runs `work` in a child; its exit status is what `work` returns, 128 + n when signal n
// ended it.
int InChild(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

bool Disposition(int signal_number, void (*expected)(int)) {
    struct sigaction current {};
    return ::sigaction(signal_number, nullptr, &current) == 0 &&
           (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == expected;
}

// A page past one block, which a program that asked for it would map.
std::string LargePage() {
    std::string page;
    while (page.size() < 3 * 1024 * 1024) {
        page += "<p class=\"row\">a row of a large page</p>\r\n";
    }
    return page;
}

struct HostCase {
    const char* name;
    void (*bus_error)(int);  // SIGBUS's disposition as the host left it
    bool set_up;             // the host asks for the programs' signal set-up
};

void PrintTo(const HostCase& host, std::ostream* out) {
    *out << host.name;
}

class HostSignals : public ::testing::TestWithParam<HostCase> {};

// After a conversion of a large page, SIGBUS is as the host left it; an ignored one stays
// ignored, so that one sent to the host ends nothing.
TEST_P(HostSignals, ConversionLeavesTheHostsBusErrorDispositionAlone) {
    const HostCase& host = GetParam();
    TempFolder folder;
    WriteFile(folder / "index.html", LargePage());
    const int ending = InChild([&] {
        ::signal(SIGBUS, host.bus_error);
        if (host.set_up) {
            SetUpSignalsForConverting();
        }
        if (!WriteScript(folder / "index.html", folder / "index.pl").Ok()) {
            return 2;
        }
        if (!Disposition(SIGBUS, host.bus_error)) {
            return 3;
        }
        if (host.bus_error == SIG_IGN) {
            ::raise(SIGBUS);
        }
        return 0;
    });
    EXPECT_EQ(ending, 0) << "2: the conversion failed, 3: SIGBUS was changed, " << 128 + SIGBUS
                         << ": SIGBUS ended the host";
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostSignals,
                         ::testing::Values(HostCase{"ignored_not_set_up", SIG_IGN, false},
                                           HostCase{"ignored_set_up", SIG_IGN, true},
                                           HostCase{"default_not_set_up", SIG_DFL, false}),
                         [](const ::testing::TestParamInfo<HostCase>& host) {
                             return std::string(host.param.name);
                         });

// A child made by fork keeps the handlers and the records until it executes a program; a
// signal that ends it there removes none of its parent's files.
TEST(TerminationSignals, ChildMadeByForkRemovesNoneOfItsParentsFiles) {
    TempFolder folder;
    WriteFile(folder / ".tagsmith-hidden", "the parent's hidden file");
    const int ending = InChild([&] {
        SetUpSignalsForConverting();
        const UniqueFd fd(::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ScratchName name;
        if (!name.Record(fd.Get(), ".tagsmith-hidden")) {
            return 2;
        }
        const int child_ending = InChild([] {
            ::raise(SIGTERM);
            return 0;
        });
        struct stat status {};
        const bool kept = ::stat((folder / ".tagsmith-hidden").c_str(), &status) == 0;
        name.Forget();
        return child_ending == 128 + SIGTERM && kept ? 0 : 3;
    });
    EXPECT_EQ(ending, 0) << "2: not recorded, 3: the child's signal removed the parent's file";
}

// The process id is learnt once, yet a child made by fork records its files as its own:
// a signal that ends the child removes them.
TEST(TerminationSignals, ChildMadeByForkRemovesItsOwnFiles) {
    TempFolder folder;
    const int ending = InChild([&] {
        SetUpSignalsForConverting();
        const UniqueFd fd(::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ScratchName parents;
        if (!parents.Record(fd.Get(), ".tagsmith-parent")) {  // the id learnt here
            return 2;
        }
        parents.Forget();
        const int child_ending = InChild([&] {
            CleanUpOnTerminationSignals();
            WriteFile(folder / ".tagsmith-child", "the child's hidden file");
            ScratchName childs;
            if (!childs.Record(fd.Get(), ".tagsmith-child")) {
                return 2;
            }
            ::raise(SIGTERM);
            return 0;
        });
        struct stat status {};
        const bool removed = ::stat((folder / ".tagsmith-child").c_str(), &status) != 0;
        return child_ending == 128 + SIGTERM && removed ? 0 : 3;
    });
    EXPECT_EQ(ending, 0) << "2: not recorded, 3: the child's signal left its own file";
}

// A signal handled on one thread while another is inside a step, on a thread that holds
// that signal back for good (as the watch's threads do): the step ends, then the signal
// ends the process. Sent on to the step's thread, it waited there unseen, and the process
// went on to end as if nothing had come.
TEST(TerminationSignals, SignalHeldBackOnTheStepsThreadEndsTheProcessAfterTheStep) {
    const int ending = InChild([] {
        SetUpSignalsForConverting();
        std::atomic<bool> in_step{false};
        std::atomic<bool> step_may_end{false};
        std::thread stepping([&] {
            const sigset_t held_back = TerminationSignals();
            ::pthread_sigmask(SIG_BLOCK, &held_back, nullptr);  // for the thread's life
            const UninterruptedStep step;
            in_step.store(true);
            while (!step_may_end.load()) {
                std::this_thread::yield();
            }
        });
        while (!in_step.load()) {
            std::this_thread::yield();
        }
        ::raise(SIGTERM);
        step_may_end.store(true);
        stepping.join();
        return 0;
    });
    EXPECT_EQ(ending, 128 + SIGTERM);
}

}  // namespace
}  // namespace tagsmith
