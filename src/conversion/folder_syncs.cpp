#include "tagsmith/folder_syncs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "deferred_folder_sync.h"
#include "tagsmith/unique_fd.h"

namespace tagsmith {

namespace {

// Folders held open at once for a later sync: a run has at most as many as its pages,
// and the pages of a site come folder by folder; past this a folder is synced at once.
constexpr std::size_t kFoldersHeld = 16;

}  // namespace

struct FolderSyncs::Folders {
    struct Folder {
        dev_t device = 0;
        ino_t inode = 0;
        std::shared_ptr<UniqueFd> fd;  // shared with a Sync under way
        bool renamed = false;          // since it was last synced
    };

    bool Defer(int folder, const struct stat& status) {
        const std::lock_guard lock(mutex);
        const auto same = std::ranges::find_if(held, [&](const Folder& f) {
            return f.device == status.st_dev && f.inode == status.st_ino;
        });
        if (same != held.end()) {
            same->renamed = true;
            return true;
        }
        if (held.size() == kFoldersHeld) {
            std::erase_if(held, [](const Folder& f) { return !f.renamed; });
        }
        if (held.size() == kFoldersHeld) {
            return false;
        }
        // A descriptor of its own: the thread's kept folder may be closed before the sync.
        auto fd = std::make_shared<UniqueFd>(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!*fd) {
            return false;
        }
        held.push_back({status.st_dev, status.st_ino, std::move(fd), true});
        return true;
    }

    // The folders renamed in since the last sync, marked synced: a rename after this
    // marks its folder again for the next sync.
    std::vector<std::shared_ptr<UniqueFd>> TakeRenamed() {
        const std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<UniqueFd>> renamed;
        for (Folder& folder : held) {
            if (folder.renamed) {
                folder.renamed = false;
                renamed.push_back(folder.fd);
            }
        }
        return renamed;
    }

    std::mutex mutex;
    std::vector<Folder> held;
};

namespace {

thread_local FolderSyncs::Folders* in_use = nullptr;

}  // namespace

void SyncFolder(int folder) {
    if (::fsync(folder) != 0 && errno == EBADF) {
        if (UniqueFd own(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); own) {
            ::fsync(own.Get());
        }
    }
}

bool DeferFolderSync(int folder, const struct stat& status) {
    return in_use != nullptr && in_use->Defer(folder, status);
}

FolderSyncs::FolderSyncs() : folders_(std::make_unique<Folders>()) {}

// Whatever was renamed and not yet synced is synced: the process may go on to report it.
FolderSyncs::~FolderSyncs() {
    Sync();
}

FolderSyncs::Use::Use(FolderSyncs& syncs) : outer_(std::exchange(in_use, syncs.folders_.get())) {}

FolderSyncs::Use::~Use() {
    in_use = outer_;
}

void FolderSyncs::Sync() {
    for (const auto& folder : folders_->TakeRenamed()) {
        SyncFolder(folder->Get());
    }
}

}  // namespace tagsmith
