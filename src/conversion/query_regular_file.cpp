/*
 * Asks by one stat, links followed, whether a path is a regular file.
 */
#include <sys/stat.h>

#include <cerrno>

#include "tagsmith/paths.h"

namespace tagsmith {

FileQuery QueryRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode) ? FileQuery::Found : FileQuery::Missing;
    }
    // EACCES, say, leaves it open: Unanswered.
    return errno == ENOENT ? FileQuery::Missing : FileQuery::Unanswered;
}

}  // namespace tagsmith
