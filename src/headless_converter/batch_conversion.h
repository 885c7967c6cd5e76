#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "console_front_end.h"

namespace tagsmith {

// Converts each file as one console converter would, one after the other, but with the
// waits of several pages (their flushes to disk) overlapping: a few threads take the
// files in turn, each page keeps its own promise, and each page's report, made as
// `report` asks, is passed on whole to `console`, in the files' order. Nobody is asked
// anything, so `answers` is Yes or No. Returns whether every file got its script.
bool ConvertBatch(const std::vector<std::string>& files, ConsoleAnswers answers,
                  ConsoleReport report, ConsoleFrontEnd& console, std::FILE* errors);

}  // namespace tagsmith
