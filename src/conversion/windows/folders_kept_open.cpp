#include "tagsmith/folders_kept_open.h"

namespace tagsmith {

// Windows opens each script's folder by its path: there is nothing to keep.
FoldersKeptOpen::FoldersKeptOpen() = default;
FoldersKeptOpen::~FoldersKeptOpen() = default;

}  // namespace tagsmith
