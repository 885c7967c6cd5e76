#pragma once

#include <sys/types.h>

namespace tagsmith {

// Who this process is, asked of the system once and again in each child made by fork,
// which keeps the parent's memory but is another process (and may take other ids before
// it converts). The engine never changes its ids; a host that did so between conversions
// would have to fork for it. Not for a signal handler: they may ask the system.
struct ProcessIds {
    pid_t pid;
    uid_t user;   // effective: the owner of the files it makes
    gid_t group;  // effective: their group, where their folder gives them none
};

ProcessIds ThisProcess();

}  // namespace tagsmith
