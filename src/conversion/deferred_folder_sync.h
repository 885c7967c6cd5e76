#pragma once

#include <sys/stat.h>

namespace tagsmith {

// Hands the open folder `folder` (of status `status`), in which a script was just renamed,
// to the FolderSyncs in use on this thread; false when none is, or it holds all the
// folders it may: the caller syncs the folder itself.
bool DeferFolderSync(int folder, const struct stat& status);

// Makes a rename in the open folder `folder` durable, through a descriptor of its own
// where `folder` only locates it.
void SyncFolder(int folder);

}  // namespace tagsmith
