#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sanitized.h"

namespace tagsmith::reliability {

using testing::kSanitized;

// A user without privileges to run permission cases as: nobody when the tests run as
// root, who ignores permission bits; the current user otherwise.
struct Account {
    uid_t uid;
    gid_t gid;
};
std::optional<Account> UnprivilegedAccount();

// Why permission cases cannot run here, or empty when they can.
std::string UnprivilegedSkipReason();

// A user id of this test program's own, that runs no other process; it needs root.
Account LoneAccount();
std::string LoneAccountSkipReason();

// What a child process is given before it runs its work.
struct ChildSetup {
    std::string folder;                              // working folder; empty keeps the test's
    std::optional<rlim_t> file_size_limit;           // RLIMIT_FSIZE in bytes
    bool ignore_file_size_signal = false;            // SIGXFSZ ignored: writes fail with EFBIG
    bool unprivileged = false;                       // runs as UnprivilegedAccount()
    std::optional<int> spare_descriptors;            // RLIMIT_NOFILE: this many more may be opened
    std::optional<std::size_t> spare_address_space;  // RLIMIT_AS: this many more bytes
    bool lone_process = false;  // as LoneAccount(), held to its one process: no new thread
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    bool without_proc = false;  // in a mount namespace of its own where /proc is not mounted
};

// Why a child cannot be run without /proc here, or empty when it can.
std::string WithoutProcSkipReason();

struct ChildResult {
    int exit_status = -1;  // when it exited
    int signal = 0;        // when a signal ended it
    std::string output;    // the report pipe (work) or standard output (programs)
    std::string errors;    // standard error (programs)
    long peak_rss_kib = 0;

    bool Exited(int status) const { return signal == 0 && exit_status == status; }
};

// Runs `work` in a forked child under `setup`; what it writes to the descriptor it is
// given comes back as the output. The child ends when `work` returns.
ChildResult RunInChild(const ChildSetup& setup, const std::function<void(int report)>& work);

// Runs a program, standard input from /dev/null, its output and errors captured.
ChildResult RunProgram(const std::vector<std::string>& argv, const ChildSetup& setup = {});

// A program started without waiting, for several at once.
struct RunningProgram {
    pid_t pid = -1;
    int output = -1;
    int errors = -1;
};
RunningProgram StartProgram(const std::vector<std::string>& argv, const ChildSetup& setup = {});
ChildResult FinishProgram(RunningProgram program);

// The headless converter, at a place every user may run it from.
const std::string& ConverterProgram();

// The number of descriptors this process holds open.
int OpenDescriptorCount();

}  // namespace tagsmith::reliability
