#pragma once

#include <sys/stat.h>

#include <string>

#include "tagsmith/unique_fd.h"

namespace tagsmith {

// The open folder `folder` that a script is made in, and its status in `status`: the one
// kept open on this thread (see FoldersKeptOpen) while the path still leads to it, or one
// opened anew, which `owned` holds unless it is kept. -1, with errno set, when it cannot
// be opened.
int OpenScriptFolder(const std::string& folder, struct stat& status, UniqueFd& owned);

}  // namespace tagsmith
