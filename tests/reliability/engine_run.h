#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "tagsmith/conversion_outcome.h"

namespace tagsmith::reliability {

// How one conversion in a child process ended.
struct EngineRun {
    ConversionOutcome outcome = ConversionOutcome::Dropped;
    std::vector<std::string> events;  // as testing::RecordingFrontEnd writes them
    ChildResult child;
};

// Converts `path` with the engine in a child process under `setup`.
EngineRun ConvertInChild(const std::string& path, const ChildSetup& setup);

// How a conversion must end, as the user is told.
enum class Report {
    Created,       // "Created PERL File: " and the script
    UnableToOpen,  // "ERROR: Unable to Open File: " and the red status
    NotFound,      // "ERROR: File Not Found: " and the red status
};

// Empty when the engine's events are the report for `path`; otherwise what is wrong.
std::string CheckEngineReport(const EngineRun& run, Report report, const std::string& path);

// The same for what the headless converter wrote and its exit status.
std::string CheckConverterReport(const ChildResult& run, Report report, const std::string& path);

// The two ways a case converts its page: by the engine in a child process, or by
// tagsmith-convert.
enum class Route { Engine, Converter };

void PrintTo(Route route, std::ostream* out);

// How a case's name ends for the route: "_by_engine" or "_by_converter".
std::string RouteSuffix(Route route);

// Converts `page` by `route` under `setup`, and checks the report as CheckEngineReport or
// CheckConverterReport does. tagsmith-convert is given --yes only when `yes` is set; the
// engine answers every question yes.
std::string CheckConversion(Route route, const std::string& page, const ChildSetup& setup,
                            Report report, const std::string& path, bool yes = true);

// What perl prints when it runs that script: the header, then each line ending in LF.
std::string ExpectedOutput(std::string_view page);

}  // namespace tagsmith::reliability
