// LinkChain on Windows: a page is watched by the name it is given. A symbolic link there is
// a reparse point whose target only a device control reads; the file it leads to is still
// converted, but a change where it leads is not heard.
#include "link_chain.h"

namespace tagsmith {

std::vector<std::string> LinkChain(const std::string& path) {
    static_cast<void>(path);
    return {};
}

}  // namespace tagsmith
