/*
 * Takes a page's stamp with one stat call and compares two stamps field by field.
 */
#include "page_stamp.h"

namespace tagsmith {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// The change time tells apart a save that kept the size and had its modification time set back.
bool PageStamp::operator==(const PageStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

std::optional<PageStamp> StampOf(const std::string& path) {
    struct stat status {};
    // Any stat failure, not just a missing file, gives no stamp.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return PageStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

}  // namespace tagsmith
