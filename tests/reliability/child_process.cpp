/*
 * Runs work or a program in a forked child under chosen limits, identity, environment and folder,
 * and collects what it wrote, how it ended and its peak memory. RunInChild calls a function in the
 * child and reads its report pipe; StartProgram executes a program and returns at once, and
 * FinishProgram collects the result later. The child redirects its error stream before applying
 * the setup, so that a failed step is explained in the result's errors. The parent closes its
 * write ends, reads both pipes to their ends and only then waits for the child.
 */
#include "child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "files.h"
#include "temp_folder.h"

namespace tagsmith::reliability {

namespace {

using testing::Must;
using testing::TempFolder;

// Statuses for the child's own failures, distinct from the 0 of completed work; the text on the
// error stream names the cause.
constexpr int kSetupFailed = 125;
constexpr int kWorkThrew = 124;

// Reports errno, so it must be called right after the call that failed. It leaves through _exit,
// which runs none of the exit handlers inherited from the test program.
[[noreturn]] void ChildFail(const char* what) {
    std::fprintf(stderr, "child setup: %s: %s\n", what, std::strerror(errno));
    ::_exit(kSetupFailed);
}

// Runs in the child, between fork and the work.
void ApplySetup(const ChildSetup& setup) {
    if (setup.file_size_limit) {
        // Soft and hard limit are set alike, so a child without privileges cannot raise the limit
        // again.
        const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ChildFail("setrlimit");
        }
    }
    if (setup.spare_descriptors) {
        // Descriptors are numbered from the lowest free one: the limit sits just above it.
        const int lowest_free = ::dup(STDIN_FILENO);
        ::close(lowest_free);
        // The limit is one more than the highest number allowed. If 5 is the lowest free
        // descriptor and 2 are to spare, the limit is 7, and 5 and 6 can still be opened.
        const rlim_t limit =
            static_cast<rlim_t>(lowest_free) + static_cast<rlim_t>(*setup.spare_descriptors);
        const rlimit descriptors{limit, limit};
        if (lowest_free < 0 || ::setrlimit(RLIMIT_NOFILE, &descriptors) != 0) {
            ChildFail("setrlimit");
        }
    }
    if (setup.spare_address_space) {
        // The first field of statm is the size of the address space in pages. With 1000 pages of
        // 4096 bytes and 1048576 bytes to spare, the limit is 5144576. Zero stands for a failed
        // read and is refused below.
        std::size_t pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        const auto limit = static_cast<rlim_t>(
            pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + *setup.spare_address_space);
        const rlimit address_space{limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &address_space) != 0) {
            ChildFail("setrlimit");
        }
    }
    // When the signal is ignored, a write beyond the size limit fails with EFBIG instead of ending
    // the process. The setting survives execv.
    if (setup.ignore_file_size_signal) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
    if (setup.unprivileged && ::geteuid() == 0) {
        const auto account = UnprivilegedAccount();
        // The order matters: changing groups needs root's privileges, which setuid gives up, so
        // the user id comes last.
        if (!account || ::setgroups(0, nullptr) != 0 || ::setgid(account->gid) != 0 ||
            ::setuid(account->uid) != 0) {
            ChildFail("dropping privileges");
        }
    }
    if (setup.lone_process) {
        const Account lone = LoneAccount();
        // The limit counts all processes of the user id. Under an id that no one else uses, the
        // child itself is the one allowed, and a further fork fails.
        const rlimit one{1, 1};
        if (::setgroups(0, nullptr) != 0 || ::setgid(lone.gid) != 0 || ::setuid(lone.uid) != 0 ||
            ::setrlimit(RLIMIT_NPROC, &one) != 0) {
            ChildFail("running as a lone user");
        }
    }
    // The namespace must be separate and its mounts private before /proc is detached, or the
    // unmount could reach the rest of the system. The step needs privileges that the user changes
    // above give up, and it follows the reading of statm, which needs /proc.
    if (setup.without_proc && (::unshare(CLONE_NEWNS) != 0 ||
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                               ::umount2("/proc", MNT_DETACH) != 0)) {
        ChildFail("unmounting /proc in a mount namespace of its own");
    }
    // Adds to the inherited environment and replaces variables of the same name.
    for (const auto& [name, value] : setup.environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Comes after the change of user, so the folder must be open to the new one.
    if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) {
        ChildFail("chdir");
    }
}

void Pipe(int fds[2]) {
    // Both ends close on exec. The copies made by dup2 lack the flag, so a started program keeps
    // just those.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
}

// Reads the pipes to their ends, both at once so that neither fills up.
void Drain(int output, int errors, ChildResult& result) {
    // Takes over the descriptors and closes each at its end or on a read error. A negative errors
    // descriptor means there is only one pipe to read.
    pollfd fds[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    int open_count = errors < 0 ? 1 : 2;
    while (open_count > 0) {
        if (::poll(fds, static_cast<nfds_t>(errors < 0 ? 1 : 2), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read: a hangup with nothing left to read returns 0, which ends
            // that pipe. poll passes over entries whose descriptor is -1.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char block[65536];
            const ssize_t got = ::read(fds[i].fd, block, sizeof block);
            if (got > 0) {
                sinks[i]->append(block, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            ::close(fds[i].fd);
            fds[i].fd = -1;
            --open_count;
        }
    }
}

// Called after Drain, because a child blocked on a full pipe would never exit. wait4 also gives
// the resource usage of this one child.
void Reap(pid_t pid, ChildResult& result) {
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.peak_rss_kib = usage.ru_maxrss;
}

}  // namespace

// A caller that is not root gets its own ids, as it has no privileges to drop.
std::optional<Account> UnprivilegedAccount() {
    if (::geteuid() != 0) {
        return Account{::geteuid(), ::getegid()};
    }
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr) {
        return std::nullopt;
    }
    const group* nogroup = ::getgrnam("nogroup");
    return Account{user->pw_uid, nogroup != nullptr ? nogroup->gr_gid : user->pw_gid};
}

std::string UnprivilegedSkipReason() {
    // Probed on the first call and then kept. An empty reason means the cases can run.
    static const std::string reason = [] {
        if (!UnprivilegedAccount()) {
            return std::string("no user 'nobody' to run permission cases as");
        }
        ChildSetup setup;
        setup.unprivileged = true;
        const ChildResult probe = RunInChild(setup, [](int) {});
        return probe.Exited(0) ? std::string()
                               : "cannot drop privileges to 'nobody' here: " + probe.errors;
    }();
    return reason;
}

std::string WithoutProcSkipReason() {
    static const std::string reason = [] {
        if (kSanitized) {
            return std::string("the sanitizers' runtime reads /proc for itself");
        }
        ChildSetup setup;
        setup.without_proc = true;
        const ChildResult probe = RunInChild(setup, [](int) {
            struct stat status {};
            // Tests the effect as well as the steps: if /proc still answers, the child exits with
            // 1 and the probe counts as failed.
            if (::stat("/proc/self", &status) == 0) {
                ::_exit(1);
            }
        });
        return probe.Exited(0) ? std::string()
                               : "cannot unmount /proc in a mount namespace here: " + probe.errors;
    }();
    return reason;
}

Account LoneAccount() {
    // Far above the ids that systems hand out, and different for each test program;
    // chosen once, so that its children take the same.
    static const auto uid = static_cast<uid_t>(0x70000000u + static_cast<unsigned>(::getpid()));
    // The group gets the same number as the user: a process id of 0x1234 gives 0x70001234 for
    // both.
    return {uid, static_cast<gid_t>(uid)};
}

std::string LoneAccountSkipReason() {
    return ::geteuid() == 0 ? "" : "only root can run as a user id of its own";
}

ChildResult RunInChild(const ChildSetup& setup, const std::function<void(int report)>& work) {
    int report[2];
    int errors[2];
    Pipe(report);
    Pipe(errors);
    // Text still in the stdio buffers would be copied by fork and could be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::close(report[0]);
        if (::dup2(errors[1], STDERR_FILENO) < 0) {
            ChildFail("redirecting");
        }
        ApplySetup(setup);
        // Nothing may go back into the test program from here: it runs on in the parent.
        try {
            // The work reports through this descriptor; the child's standard output is not
            // redirected.
            work(report[1]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "an exception left the work: %s\n", error.what());
            ::_exit(kWorkThrew);
        }
        ::_exit(0);  // no exit handlers of the test program in the child
    }
    ::close(report[1]);
    ::close(errors[1]);
    // The write ends have to be closed by now: while the parent held one, Drain would never see
    // the end of that pipe.
    ChildResult result;
    Drain(report[0], errors[0], result);
    Reap(pid, result);
    return result;
}

// The caller must pass the result to FinishProgram, which closes the two pipes and reaps the
// process. argv[0] has to be a path, as execv does not search PATH.
RunningProgram StartProgram(const std::vector<std::string>& argv, const ChildSetup& setup) {
    int output[2];
    int errors[2];
    Pipe(output);
    Pipe(errors);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // A program that reads its standard input meets the end of file at once.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0 ||
            ::dup2(errors[1], STDERR_FILENO) < 0) {
            ChildFail("redirecting");
        }
        ::close_range(3, ~0U, 0);  // the program starts with the three standard ones only
        // With only 0 to 2 open, spare descriptors count from 3: two to spare give a limit of 5.
        // The change of folder also happens here, so a relative argv[0] is looked up from there.
        ApplySetup(setup);
        ::execv(args[0], args.data());
        // Reached only on failure, since a successful execv does not return.
        ChildFail("execv");
    }
    ::close(output[1]);
    ::close(errors[1]);
    return {pid, output[0], errors[0]};
}

ChildResult FinishProgram(RunningProgram program) {
    ChildResult result;
    Drain(program.output, program.errors, result);
    Reap(program.pid, result);
    return result;
}

ChildResult RunProgram(const std::vector<std::string>& argv, const ChildSetup& setup) {
    return FinishProgram(StartProgram(argv, setup));
}

const std::string& ConverterProgram() {
    // A copy in a folder of its own: the build folder may be closed to other users.
    static const TempFolder folder;  // removed as the test program ends
    // Copied on the first call only; the modes let a child running as another user enter the
    // folder and execute the copy.
    static const std::string program = [] {
        Must(::chmod(folder.Path().c_str(), 0755), "chmod");
        std::string copy = folder / "tagsmith-convert";
        std::filesystem::copy_file(TAGSMITH_CONVERT_PATH, copy);
        Must(::chmod(copy.c_str(), 0755), "chmod");
        return copy;
    }();
    return program;
}

int OpenDescriptorCount() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Skips "." and "..". With 0, 1 and 2 open the listing shows four numbers, its own
        // included, and the result is 3.
        count += entry->d_name[0] != '.';
    }
    ::closedir(dir);
    return count - 1;  // the descriptor of the listing itself
}

}  // namespace tagsmith::reliability
