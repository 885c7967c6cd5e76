// FolderWatch on Linux: inotify for the folders and a signalfd for the interrupt, so
// that the watch ends between conversions and never inside one.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>

#include "folder_watch.h"
#include "tagsmith/unique_fd.h"

namespace tagsmith {

namespace {

// Both ways editors save: in place (modify, close) and a new file renamed over the page.
constexpr std::uint32_t kChanges =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

class InotifyFolderWatch final : public FolderWatch {
public:
    InotifyFolderWatch(UniqueFd events, UniqueFd interrupts)
        : events_(std::move(events)), interrupts_(std::move(interrupts)) {}

    std::optional<int> Add(const std::string& folder) override {
        const int folder_number = ::inotify_add_watch(events_.Get(), folder.c_str(), kChanges);
        if (folder_number < 0) {
            return std::nullopt;
        }
        return folder_number;
    }

    std::optional<std::vector<FolderChange>> Wait(
        std::optional<std::chrono::milliseconds> timeout) override {
        pollfd ready[2] = {{events_.Get(), POLLIN, 0}, {interrupts_.Get(), POLLIN, 0}};
        const int wait = timeout ? static_cast<int>(timeout->count()) : -1;
        if (::poll(ready, 2, wait) < 0) {
            return std::vector<FolderChange>{};  // a signal we do not take; wait again
        }
        if ((ready[1].revents & POLLIN) != 0) {
            return std::nullopt;
        }
        if ((ready[0].revents & POLLIN) == 0) {
            return std::vector<FolderChange>{};
        }
        return ReadChanges();
    }

private:
    std::vector<FolderChange> ReadChanges() {
        alignas(inotify_event) char buffer[16 * 1024];
        const ssize_t length = ::read(events_.Get(), buffer, sizeof buffer);
        std::vector<FolderChange> changes;
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                changes.push_back({kEveryFolder, {}});
            } else if (event.len > 0) {
                changes.push_back({event.wd, std::string(name)});
            }
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
        return changes;
    }

    UniqueFd events_;
    UniqueFd interrupts_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeSystemFolderWatch() {
    // Blocked here, before the engine starts a thread, so that every thread inherits it and
    // the signals wait in the signalfd.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigaddset(&interrupts, SIGHUP);
    UniqueFd events(::inotify_init1(IN_CLOEXEC));
    if (!events) {
        return nullptr;
    }
    if (const int failure = ::pthread_sigmask(SIG_BLOCK, &interrupts, nullptr); failure != 0) {
        errno = failure;
        return nullptr;
    }
    UniqueFd signals(::signalfd(-1, &interrupts, SFD_CLOEXEC));
    if (!signals) {
        return nullptr;
    }
    return std::make_unique<InotifyFolderWatch>(std::move(events), std::move(signals));
}

}  // namespace tagsmith
