#pragma once

#include <string>

namespace tagsmith {

// What the directory query tells of a path: a regular file (links followed) is
// found; folders, devices, sockets, FIFOs and missing paths are not.
enum class FileQuery {
    Found,
    Missing,
    Unanswered,  // the path cannot be queried at all (too long, a component is a file…)
};

FileQuery QueryRegularFile(const std::string& path);

// A page counts as found only when the query finds it.
inline bool PageFound(const std::string& path) {
    return QueryRegularFile(path) == FileQuery::Found;
}

// A script counts as existing unless the query says it is missing: the safe answer.
inline bool ScriptExists(const std::string& path) {
    return QueryRegularFile(path) != FileQuery::Missing;
}

}  // namespace tagsmith
