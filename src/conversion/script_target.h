#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "tagsmith/write_result.h"

namespace tagsmith {

// Where a script path leads: the file that a conversion replaces there, or creates. A
// link at the script's name is followed (the file it names is replaced, the link kept),
// but only one that may be trusted: in a sticky folder that every user may write (such as
// /tmp), only a link owned by the user or by the folder's owner, as the kernel rules for
// the links it opens. Links within the folders of the path are the kernel's to follow.
struct ScriptTarget {
    std::string path;                 // the file replaced or created; the script path on failure
    WriteResult result;               // why the script path cannot be followed
    bool exists = false;              // a file is at `path`
    struct stat status {};            // its status, when it exists (links not followed)
    std::uint64_t attributes{};       // its statx attributes (STATX_ATTR_*)
    std::uint64_t attributes_told{};  // those the file system tells of at all
};

ScriptTarget FindScriptTarget(const std::string& script_path);

// Whether the script found counts as existing, so that its replacement is asked about: a
// regular file is there, or the path cannot be queried at all (the safe answer). Nothing
// there, a link that leads nowhere and a file of another kind do not count.
bool ScriptCountsAsExisting(const ScriptTarget& target);

}  // namespace tagsmith
