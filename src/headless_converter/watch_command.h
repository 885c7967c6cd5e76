#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "folder_watch.h"

namespace tagsmith {

// How long a page must stay untouched after a change before it is converted again: one
// save makes several changes (writes, a close, a rename), and one conversion follows.
inline constexpr std::chrono::milliseconds kQuietTime{250};

// `tagsmith-convert --watch FILE...`: converts each page, then again each time it is saved,
// replacing its script without asking, until `watch` ends; reports go to `errors`.
// Returns the exit status: 0 when the user ended the watch.
int RunWatch(const std::vector<std::string>& files, FolderWatch& watch, std::FILE* errors);

}  // namespace tagsmith
