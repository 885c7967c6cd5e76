/*
 * Follows a symbolic link by hand, one readlink per step, so that each stop on the way is recorded
 * and not just the final file.
 */
#include "link_chain.h"

#include <unistd.h>

#include <climits>
#include <string_view>

#include "tagsmith/paths.h"

namespace tagsmith {

std::vector<std::string> LinkChain(const std::string& path) {
    constexpr int kMostLinks = 40;  // the system's own limit before ELOOP
    std::vector<std::string> chain;
    std::string at = path;
    char target[PATH_MAX];
    for (int link = 0; link < kMostLinks; ++link) {
        const ssize_t length = ::readlink(at.c_str(), target, sizeof target);
        // readlink cuts a long target silently, so a full buffer counts as cut and ends the chain.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) {
            break;
        }
        const std::string_view written(target, static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: /a/b holding ../c gives /a/../c.
        at = written.front() == kPathSeparator
                 ? std::string(written)
                 : FolderOf(at) + kPathSeparator + std::string(written);
        chain.push_back(at);
    }
    return chain;
}

}  // namespace tagsmith
