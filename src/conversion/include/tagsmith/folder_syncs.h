#pragma once

#include <memory>

namespace tagsmith {

// A batch's folder syncs, made once for a run of pages: while a Use of it lives on a
// thread, the scripts written there are renamed into place and their folders handed to
// it unsynced, and Sync makes all those renames durable, one sync per folder, before the
// run's reports are passed on. Each script is still replaced only once its own bytes are
// on disk, so a crash leaves it old or new either way.
class FolderSyncs {
public:
    FolderSyncs();
    ~FolderSyncs();
    FolderSyncs(const FolderSyncs&) = delete;
    FolderSyncs& operator=(const FolderSyncs&) = delete;

    struct Folders;  // the engine's own

    // The scripts written on this thread while it lives hand their folders to `syncs`.
    class Use {
    public:
        explicit Use(FolderSyncs& syncs);
        // Puts the outer folders back; Windows, where nothing waits to be synced, has it
        // empty, and so trivial there alone.
        ~Use();  // NOLINT(performance-trivially-destructible)
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Folders* outer_;  // those in use before
    };

    // Syncs each folder handed over since the last Sync; on any thread.
    void Sync();

private:
    std::unique_ptr<Folders> folders_;
};

}  // namespace tagsmith
