#pragma once

#include <string>
#include <vector>

namespace tagsmith {

// Each place the link at `path` leads to, link after link, as written in the links (so that
// a folder link on the way, such as a "current" that points at a release, is watched by its
// name): none when `path` is no link.
std::vector<std::string> LinkChain(const std::string& path);

}  // namespace tagsmith
