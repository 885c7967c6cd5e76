// FolderWatch on Linux: inotify for the folders and a signalfd for the interrupt, so
// that the watch ends between conversions and never inside one.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>

#include "folder_watch.h"
#include "tagsmith/unique_fd.h"

namespace tagsmith {

namespace {

// Both ways editors save: in place (modify, close) and a new file renamed over the page;
// and the folder's own removal or move, after which it is the wrong folder to watch.
constexpr std::uint32_t kChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// The end of a watched folder: removed (then IN_IGNORED) or renamed away.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

// The requests that end the watch; only Ctrl-C ends it as a success.
constexpr std::array kEndRequests = {SIGINT, SIGTERM, SIGHUP};

// Ends the process by `signal_number`, which is blocked here: its handler or its default
// takes it as soon as it is let through.
void PassOn(int signal_number) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    ::raise(signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

class InotifyFolderWatch final : public FolderWatch {
public:
    InotifyFolderWatch(UniqueFd events, UniqueFd requests)
        : events_(std::move(events)), requests_(std::move(requests)) {}

    std::optional<int> Add(const std::string& folder) override {
        const int folder_number = ::inotify_add_watch(events_.Get(), folder.c_str(), kChanges);
        if (folder_number < 0) {
            return std::nullopt;
        }
        return folder_number;
    }

    bool EndAsked() override {
        pollfd ready{requests_.Get(), POLLIN, 0};
        if (!ended_ && ::poll(&ready, 1, 0) > 0) {
            TakeRequest();
        }
        return ended_;
    }

    std::optional<std::vector<FolderChange>> Wait(
        std::optional<std::chrono::milliseconds> timeout) override {
        if (EndAsked()) {
            return std::nullopt;
        }
        pollfd ready[2] = {{events_.Get(), POLLIN, 0}, {requests_.Get(), POLLIN, 0}};
        const int wait = timeout ? static_cast<int>(timeout->count()) : -1;
        if (::poll(ready, 2, wait) < 0) {
            return std::vector<FolderChange>{};  // a signal we do not take; wait again
        }
        if ((ready[1].revents & POLLIN) != 0) {
            TakeRequest();
            if (ended_) {
                return std::nullopt;
            }
        }
        if ((ready[0].revents & POLLIN) == 0) {
            return std::vector<FolderChange>{};
        }
        return ReadChanges();
    }

private:
    void TakeRequest() {
        signalfd_siginfo request{};
        if (::read(requests_.Get(), &request, sizeof request) != sizeof request) {
            return;
        }
        const int signal_number = static_cast<int>(request.ssi_signo);
        if (signal_number != SIGINT) {
            PassOn(signal_number);
        }
        ended_ = true;
    }

    std::vector<FolderChange> ReadChanges() {
        alignas(inotify_event) char buffer[16 * 1024];
        const ssize_t length = ::read(events_.Get(), buffer, sizeof buffer);
        std::vector<FolderChange> changes;
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                changes.push_back({kEveryFolder, {}, false});
            } else if ((event.mask & kFolderGone) != 0) {
                if ((event.mask & IN_MOVE_SELF) != 0) {
                    // It goes on watching the folder under its new name: no longer ours.
                    ::inotify_rm_watch(events_.Get(), event.wd);
                }
                changes.push_back({event.wd, {}, true});
            } else if (event.len > 0) {
                changes.push_back({event.wd, std::string(name), false});
            }
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
        return changes;
    }

    UniqueFd events_;
    UniqueFd requests_;
    bool ended_ = false;
};

// The end requests this process takes: one it ignores (nohup's SIGHUP) stays ignored.
sigset_t EndRequestsTaken() {
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signal_number : kEndRequests) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&taken, signal_number);
        }
    }
    return taken;
}

// Whether the process could open one more file: EMFILE then came from the user's limit of
// inotify instances, not from the process's own limit of open files.
bool CanOpenAnotherFile() {
    const UniqueFd probe(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(probe);
}

}  // namespace

std::unique_ptr<FolderWatch> MakeSystemFolderWatch() {
    UniqueFd events(::inotify_init1(IN_CLOEXEC));
    if (!events) {
        return nullptr;
    }
    // Blocked here, before the engine starts a thread, so that every thread inherits it and
    // the signals wait in the signalfd.
    const sigset_t requests = EndRequestsTaken();
    if (const int failure = ::pthread_sigmask(SIG_BLOCK, &requests, nullptr); failure != 0) {
        errno = failure;
        return nullptr;
    }
    UniqueFd signals(::signalfd(-1, &requests, SFD_CLOEXEC));
    if (!signals) {
        return nullptr;
    }
    return std::make_unique<InotifyFolderWatch>(std::move(events), std::move(signals));
}

std::string WatchRefusalReason(int error_number) {
    if (error_number == ENOSPC) {
        return "the limit on inotify watches is reached (the setting "
               "fs.inotify.max_user_watches raises it)";
    }
    if (error_number == EMFILE && CanOpenAnotherFile()) {
        return "the limit on inotify instances is reached (the setting "
               "fs.inotify.max_user_instances raises it)";
    }
    return std::strerror(error_number);
}

}  // namespace tagsmith
