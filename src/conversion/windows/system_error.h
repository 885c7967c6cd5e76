#pragma once

namespace tagsmith {

// The errno value that tells the user the same as the calling thread's last Windows
// error, so that every report reads alike on both systems (EIO for what has no match).
int LastErrno();

}  // namespace tagsmith
