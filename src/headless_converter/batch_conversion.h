#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console_front_end.h"

namespace tagsmith {

// Converts each file as one console converter would, one after the other, but with the
// waits of several pages (their flushes to disk), or on several cores their work,
// overlapping: a few threads take the files in turn, each page keeps its own promise, and each
// page's report, made as `report` asks, is passed on whole to `console`, in the files' order.
// Nobody is asked anything, so `answers` is Yes or No. Returns whether every file got its script.
bool ConvertBatch(const std::vector<std::string>& files, ConsoleAnswers answers,
                  ConsoleReport report, ConsoleFrontEnd& console, std::FILE* errors);

// How page `page` of a batch is converted, on whichever thread takes it: its report is
// written to `lines`, and nothing else is shared with the other pages under way.
using PageConversion = std::function<ConversionOutcome(std::size_t page, ReportOutput& lines)>;

// Whether the user asked the batch to end; asked on the calling thread only, between pages.
using EndAsked = std::function<bool()>;

// Converts pages 0 to `pages` - 1 as ConvertBatch converts its files, each through
// `convert`. Once `end_asked` says yes, no page is begun: those under way are finished
// and reported. Returns whether every page converted got its script.
bool ConvertPages(std::size_t pages, const PageConversion& convert, const EndAsked& end_asked,
                  ConsoleFrontEnd& console, std::FILE* errors);

}  // namespace tagsmith
