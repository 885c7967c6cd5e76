#include <QFile>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop_apps.h"
#include "process_launcher.h"

namespace tagsmith {
namespace {

// Runs in each child as soon as it is made by fork: every signal at its default, so that
// neither our handlers (which clean up after our conversions) nor our ignored signals act in
// it, and the program it starts has no signal blocked and none ignored.
void ResetSignals() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &by_default,
                  nullptr);  // refused for SIGKILL, SIGSTOP and the C library's own
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts `argv` detached, its arguments the exact bytes given: a grandchild in a session
// of its own, which nobody waits for. True once the program's own code runs; false when it
// cannot be found or started, which the grandchild reports through a pipe closed on exec.
bool SpawnDetached(std::vector<QByteArray> words) {
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        ResetSignals();
        setsid();
        if (fork() == 0) {
            execvp(argv[0], argv.data());
            const int failure = errno;
            // Nothing is left to tell if even this fails: the caller then reads no report.
            [[maybe_unused]] const ssize_t told = write(report[1], &failure, sizeof failure);
        }
        _exit(0);
    }
    close(report[1]);
    int failure = 0;
    const ssize_t got = child > 0 ? read(report[0], &failure, sizeof failure) : -1;
    close(report[0]);
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return child > 0 && got == 0;
}

class SystemLauncher final : public ProcessLauncher {
public:
    bool StartProgram(const QString& program, const QList<QByteArray>& arguments) override {
        std::vector<QByteArray> words{QFile::encodeName(program)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return SpawnDetached(std::move(words));
    }
    bool StartApp(const QString& app_id, const QByteArray& path) override {
        return LaunchApp(app_id, path);
    }
};

}  // namespace

std::unique_ptr<ProcessLauncher> MakeSystemLauncher() {
    return std::make_unique<SystemLauncher>();
}

}  // namespace tagsmith
