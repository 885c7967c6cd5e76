#include "tagsmith/folder_syncs.h"

namespace tagsmith {

// On Windows each script is still renamed and flushed on its own: nothing waits to be synced.
struct FolderSyncs::Folders {};

FolderSyncs::FolderSyncs() = default;
FolderSyncs::~FolderSyncs() = default;
FolderSyncs::Use::Use(FolderSyncs& syncs) : outer_(syncs.folders_.get()) {}
FolderSyncs::Use::~Use() = default;
void FolderSyncs::Sync() {}

}  // namespace tagsmith
