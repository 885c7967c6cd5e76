#include "watch_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "console_front_end.h"
#include "convert_command.h"
#include "tagsmith/converter.h"
#include "tagsmith/paths.h"

namespace tagsmith {

namespace {

using Clock = std::chrono::steady_clock;

struct WatchedPage {
    std::string path;
    int folder = -1;
    std::string name;
    std::optional<Clock::time_point> due;  // when a change has been quiet long enough
    bool reported_gone = false;
    std::string script_target;  // the file its script path led to at its first conversion
};

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// Converts the page as --yes does, writing to errors the lines report asks for; state keeps
// what the conversion left, such as the script's path.
ConversionOutcome ConvertOnce(const std::string& path, std::FILE* errors, ConsoleReport report,
                              ConversionState& state) {
    ConsoleFrontEnd console(state, ConsoleAnswers::Yes, nullptr, errors, report);
    Converter converter(state, console);
    return converter.RequestConversion(path);
}

// Converts as ConvertOnce does, the script kept where the page's first conversion found it:
// a link put at the script's name since (by anyone who may write in the folder) is refused.
ConversionOutcome ConvertPinned(WatchedPage& page, std::FILE* errors, ConsoleReport report,
                                ConversionState& state) {
    state.PinnedScriptTarget = page.script_target;
    const ConversionOutcome outcome = ConvertOnce(page.path, errors, report, state);
    if (page.script_target.empty()) {
        page.script_target = state.ScriptTarget;
    }
    return outcome;
}

// Converts the page as --yes does, with every status line.
void ConvertFirst(WatchedPage& page, std::FILE* errors) {
    ConversionState state;
    if (ConvertPinned(page, errors, ConsoleReport::Everything, state) ==
        ConversionOutcome::NotFound) {
        page.reported_gone = true;
    }
}

// Converts the page again after a save: one line when it worked, the failure report when
// it did not, and one line when the page is gone (once, until it comes back).
void Regenerate(WatchedPage& page, std::FILE* errors) {
    if (!Exists(page.path)) {
        if (!page.reported_gone) {
            std::fprintf(errors, "%s%s is gone; it is converted again when it comes back\n",
                         kReportPrefix, page.path.c_str());
            page.reported_gone = true;
        }
        return;
    }
    page.reported_gone = false;
    ConversionState state;
    if (ConvertPinned(page, errors, ConsoleReport::FailuresOnly, state) ==
        ConversionOutcome::Created) {
        std::fprintf(errors, "%sregenerated %s\n", kReportPrefix, state.OutputPath.c_str());
    }
}

// How long the watch may wait before the next page is due, or nothing when none is.
std::optional<std::chrono::milliseconds> TimeToNextDue(const std::vector<WatchedPage>& pages) {
    std::optional<Clock::time_point> next;
    for (const WatchedPage& page : pages) {
        if (page.due && (!next || *page.due < *next)) {
            next = page.due;
        }
    }
    if (!next) {
        return std::nullopt;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

void NoteChanges(const std::vector<FolderChange>& changes, std::vector<WatchedPage>& pages) {
    const Clock::time_point due = Clock::now() + kQuietTime;
    for (const FolderChange& change : changes) {
        for (WatchedPage& page : pages) {
            if (change.folder == kEveryFolder ||
                (change.folder == page.folder && change.name == page.name)) {
                page.due = due;
            }
        }
    }
}

}  // namespace

int RunWatch(const std::vector<std::string>& files, FolderWatch& watch, std::FILE* errors) {
    std::vector<WatchedPage> pages;
    for (const std::string& file : files) {
        const std::string folder = FolderOf(file);
        const std::optional<int> number = watch.Add(folder);
        if (!number) {
            std::fprintf(errors, "%scannot watch the folder %s: %s\n", kReportPrefix,
                         folder.c_str(), std::strerror(errno));
            return kExitSomeFailed;
        }
        pages.push_back({file, *number, NameOf(file), std::nullopt, false, {}});
    }
    for (WatchedPage& page : pages) {
        ConvertFirst(page, errors);
    }
    std::fprintf(errors, "%swatching %zu page%s; Ctrl-C ends\n", kReportPrefix, pages.size(),
                 pages.size() == 1 ? "" : "s");
    for (;;) {
        const auto changes = watch.Wait(TimeToNextDue(pages));
        if (!changes) {
            return kExitAllConverted;
        }
        NoteChanges(*changes, pages);
        for (WatchedPage& page : pages) {
            if (page.due && *page.due <= Clock::now()) {
                page.due.reset();
                Regenerate(page, errors);
            }
        }
    }
}

}  // namespace tagsmith
