// FolderWatch on Windows: one overlapped ReadDirectoryChangesW per folder, and an event
// that Ctrl-C sets, so that the watch ends between conversions and never inside one. A
// closed console, a log-off or a shutdown ends the process as any other run ends.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "folder_watch.h"
#include "system_error.h"
#include "wide_text.h"

namespace tagsmith {

namespace {

// Both ways editors save: in place (a write) and a new file renamed over the page; and a
// folder on a page's way made, removed or renamed, which only the folder names tell.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;

// One wait takes this many handles: the interrupt's and one per folder.
constexpr std::size_t kMostFolders = MAXIMUM_WAIT_OBJECTS - 1;

HANDLE interrupted = nullptr;  // set by the console's handler

BOOL WINAPI Interrupt(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        ::SetEvent(interrupted);
        return TRUE;
    }
    return FALSE;  // a closed console ends the process, between steps
}

struct WatchedFolder {
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE ready = nullptr;
    OVERLAPPED pending{};
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    alignas(DWORD) std::array<unsigned char, 64 * 1024> buffer{};

    WatchedFolder() = default;
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;
    ~WatchedFolder() {
        Close();
        if (ready != nullptr) {
            ::CloseHandle(ready);
        }
    }

    // A folder removed stays in its parent, pending, while a handle holds it: it is let go
    // so that the name can be made anew.
    void Close() {
        if (folder != INVALID_HANDLE_VALUE) {
            ::CancelIoEx(folder, &pending);
            DWORD ignored = 0;
            ::GetOverlappedResult(folder, &pending, &ignored, TRUE);
            ::CloseHandle(folder);
            folder = INVALID_HANDLE_VALUE;
        }
    }

    bool Gone() const { return folder == INVALID_HANDLE_VALUE; }

    bool Start() {
        pending = {};
        pending.hEvent = ready;
        return ::ReadDirectoryChangesW(folder, buffer.data(), static_cast<DWORD>(buffer.size()),
                                       FALSE, kChanges, nullptr, &pending, nullptr) != 0;
    }
};

class WindowsFolderWatch final : public FolderWatch {
public:
    std::optional<int> Add(const std::string& folder) override {
        if (folders_.size() == kMostFolders) {
            errno = EMFILE;
            return std::nullopt;
        }
        auto watched = std::make_unique<WatchedFolder>();
        watched->folder = ::CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (watched->folder == INVALID_HANDLE_VALUE ||
            ::GetFileInformationByHandle(watched->folder, &info) == 0) {
            errno = LastErrno();  // ENOENT or ENOTDIR: the caller looks further up
            return std::nullopt;
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            errno = ENOTDIR;
            return std::nullopt;
        }
        watched->volume = info.dwVolumeSerialNumber;
        watched->index = (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow;
        for (std::size_t i = 0; i < folders_.size(); ++i) {
            if (!folders_[i]->Gone() && folders_[i]->volume == watched->volume &&
                folders_[i]->index == watched->index) {
                return static_cast<int>(i);  // another name of a folder already watched
            }
        }
        watched->ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (watched->ready == nullptr || !watched->Start()) {
            errno = EIO;
            return std::nullopt;
        }
        folders_.push_back(std::move(watched));
        return static_cast<int>(folders_.size() - 1);
    }

    bool EndAsked() override { return ::WaitForSingleObject(interrupted, 0) == WAIT_OBJECT_0; }

    std::optional<std::vector<FolderChange>> Wait(
        std::optional<std::chrono::milliseconds> timeout) override {
        std::vector<HANDLE> handles{interrupted};
        for (const auto& folder : folders_) {
            handles.push_back(folder->ready);  // reset for good once the folder went
        }
        const DWORD wait = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
        const DWORD woken = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                     handles.data(), FALSE, wait);
        if (woken == WAIT_OBJECT_0) {
            return std::nullopt;
        }
        std::vector<FolderChange> changes;
        if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + handles.size()) {
            ReadChanges(static_cast<int>(woken - WAIT_OBJECT_0 - 1), changes);
        }
        return changes;
    }

private:
    void ReadChanges(int number, std::vector<FolderChange>& changes) {
        WatchedFolder& folder = *folders_[static_cast<std::size_t>(number)];
        DWORD length = 0;
        const bool read =
            ::GetOverlappedResult(folder.folder, &folder.pending, &length, FALSE) != 0;
        ::ResetEvent(folder.ready);
        if (!read && ::GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
            // Removed, or its volume gone: nothing more comes from this handle.
            folder.Close();
            changes.push_back({number, {}, true});
            return;
        }
        if (!read || length == 0) {
            changes.push_back({kEveryFolder, {}, false});  // the system lost count
        }
        constexpr std::size_t kNameAt = offsetof(FILE_NOTIFY_INFORMATION, FileName);
        for (DWORD at = 0; read && at + kNameAt <= length;) {
            FILE_NOTIFY_INFORMATION record{};
            std::memcpy(&record, folder.buffer.data() + at, kNameAt);
            std::wstring name(record.FileNameLength / sizeof(wchar_t), L'\0');
            std::memcpy(name.data(), folder.buffer.data() + at + kNameAt, record.FileNameLength);
            changes.push_back({number, Narrow(name), false});
            if (record.NextEntryOffset == 0) {
                break;
            }
            at += record.NextEntryOffset;
        }
        if (!folder.Start()) {
            folder.Close();
            changes.push_back({number, {}, true});
        }
    }

    std::vector<std::unique_ptr<WatchedFolder>> folders_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeSystemFolderWatch() {
    interrupted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (interrupted == nullptr || ::SetConsoleCtrlHandler(Interrupt, TRUE) == 0) {
        errno = EIO;
        return nullptr;
    }
    return std::make_unique<WindowsFolderWatch>();
}

std::string WatchRefusalReason(int error_number) {
    if (error_number == EMFILE) {
        return "the limit of " + std::to_string(kMostFolders) +
               " watched folders is reached (one wait of the system takes no more)";
    }
    return std::strerror(error_number);
}

}  // namespace tagsmith
