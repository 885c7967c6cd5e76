#include "watch_command.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "batch_conversion.h"
#include "console_front_end.h"
#include "convert_command.h"
#include "link_chain.h"
#include "page_stamp.h"
#include "pages_by_name.h"
#include "shown_name.h"
#include "tagsmith/converter.h"
#include "tagsmith/paths.h"
#include "watched_location.h"

namespace tagsmith {

namespace {

using Clock = std::chrono::steady_clock;

struct WatchedPage {
    std::string path;
    WatchedLocation named;                 // where the page is named
    std::vector<WatchedLocation> links;    // where its name leads, link by link, when a link
    std::optional<Clock::time_point> due;  // when a change has been quiet long enough
    bool reported_gone = false;
    std::string script_target;           // the file its script path led to at its first conversion
    std::optional<PageStamp> converted;  // the page when last converted; none when gone
};

// What the watch works with: the pages, and which of them each watched name concerns.
struct Watching {
    FolderWatch& watch;
    std::FILE* errors;
    std::vector<WatchedPage> pages;
    PagesByName index;
    bool index_stale = true;  // a location was followed since the index was made

    void RefreshIndex() {
        if (!index_stale) {
            return;
        }
        index.Clear();
        for (std::size_t at = 0; at < pages.size(); ++at) {
            index.Add(pages[at].named, at);
            for (const WatchedLocation& link : pages[at].links) {
                index.Add(link, at);
            }
        }
        index_stale = false;
    }
};

// One line on `errors` that holds a name, shown as the console shows names.
void Report(ReportOutput& errors, std::string_view before, const std::string& name,
            std::string_view after) {
    errors.Write(kReportPrefix);
    errors.Write(before);
    WriteShownName(name, errors);
    errors.Write(after);
    errors.Put('\n');
}

// Follows the location, reporting the folder the system refused to watch on `errors`.
bool FollowOrReport(WatchedLocation& location, Watching& watching, ReportOutput& errors) {
    watching.index_stale = true;
    if (Follow(location, watching.watch)) {
        return true;
    }
    const std::string reason = ": " + WatchRefusalReason(errno);
    Report(errors, "cannot watch the folder ", location.folder, reason);
    return false;
}

bool FollowOrReport(WatchedLocation& location, Watching& watching) {
    ReportOutput errors(watching.errors);
    return FollowOrReport(location, watching, errors);
}

// Watches where the page's link leads now as well, each link of the way; a link that leads
// nowhere is watched where it leads, so that the page is seen when it comes back there.
// The folders refused are reported on `errors`.
void FollowLinks(WatchedPage& page, Watching& watching, ReportOutput& errors) {
    const std::vector<std::string> chain = LinkChain(page.path);
    const bool same =
        std::equal(chain.begin(), chain.end(), page.links.begin(), page.links.end(),
                   [](const std::string& path, const WatchedLocation& link) {
                       return FolderOf(path) == link.folder && NameOf(path) == link.name;
                   });
    if (same) {
        return;
    }
    page.links.clear();
    for (const std::string& path : chain) {
        WatchedLocation location = LocationOf(path);
        FollowOrReport(location, watching, errors);
        page.links.push_back(std::move(location));
    }
    watching.index_stale = true;
}

// Converts the page as --yes does, writing to errors the lines report asks for; state keeps
// what the conversion left, such as the script's path.
ConversionOutcome ConvertOnce(const std::string& path, const ReportOutput& errors,
                              ConsoleReport report, ConversionState& state) {
    ConsoleFrontEnd console(state, ConsoleAnswers::Yes, nullptr, errors, report);
    Converter converter(state, console);
    return converter.RequestConversion(path);
}

// Converts as ConvertOnce does, the script kept where the page's first conversion found it:
// a link put at the script's name since (by anyone who may write in the folder) is refused.
ConversionOutcome ConvertPinned(WatchedPage& page, const ReportOutput& errors, ConsoleReport report,
                                ConversionState& state) {
    state.PinnedScriptTarget = page.script_target;
    const ConversionOutcome outcome = ConvertOnce(page.path, errors, report, state);
    if (page.script_target.empty()) {
        page.script_target = state.ScriptTarget;
    }
    return outcome;
}

// A page to convert in a batch, with the lines its links' following wrote, which come
// first in its report.
struct DuePage {
    WatchedPage* page;
    std::string lines;
};

// Converts the page as --yes does, with every status line, on whichever thread the batch
// gives it.
ConversionOutcome ConvertFirst(const DuePage& due, ReportOutput& lines) {
    WatchedPage& page = *due.page;
    lines.Write(due.lines);
    page.converted = StampOf(page.path);
    ConversionState state;
    const ConversionOutcome outcome = ConvertPinned(page, lines, ConsoleReport::Everything, state);
    if (outcome == ConversionOutcome::NotFound) {
        page.reported_gone = true;
    }
    return outcome;
}

// Converts the page again after a save, on whichever thread the batch gives it, telling
// on `lines`: one line when it worked, the failure report when it did not, and one line
// when the page is gone (once, until it comes back).
ConversionOutcome Regenerate(const DuePage& due, ReportOutput& lines) {
    WatchedPage& page = *due.page;
    lines.Write(due.lines);
    page.converted = StampOf(page.path);
    if (!page.converted) {
        if (!page.reported_gone) {
            Report(lines, "", page.path, " is gone; it is converted again when it comes back");
            page.reported_gone = true;
        }
        return ConversionOutcome::NotFound;
    }
    page.reported_gone = false;
    ConversionState state;
    const ConversionOutcome outcome =
        ConvertPinned(page, lines, ConsoleReport::FailuresOnly, state);
    if (outcome == ConversionOutcome::Created) {
        Report(lines, "regenerated ", state.OutputPath, "");
    }
    return outcome;
}

using BatchStep = ConversionOutcome (*)(const DuePage&, ReportOutput&);

// Converts the pages by `step` as one batch, their reports in their order: many pages (the
// first pass, a burst of saves from a checkout or a site generator) have their waits
// overlap. Their links are followed here first, since the watch itself is not shared;
// Ctrl-C is heard between two pages.
void ConvertTogether(const std::vector<WatchedPage*>& pages, Watching& watching, BatchStep step) {
    std::vector<DuePage> due;
    due.reserve(pages.size());
    for (WatchedPage* page : pages) {
        std::string lines;
        ReportOutput kept(lines, watching.errors);
        FollowLinks(*page, watching, kept);
        due.push_back({page, std::move(lines)});
    }
    ConversionState state;
    ConsoleFrontEnd console(state, ConsoleAnswers::Yes, nullptr, ReportOutput(watching.errors),
                            ConsoleReport::FailuresOnly);
    ConvertPages(
        due.size(),
        [&due, step](std::size_t at, ReportOutput& lines) { return step(due[at], lines); },
        [&watching] { return watching.watch.EndAsked(); }, console, watching.errors);
}

// Converts again, as one batch, every page whose save has been quiet long enough.
void RegenerateDue(Watching& watching) {
    std::vector<WatchedPage*> due;
    const Clock::time_point now = Clock::now();
    for (WatchedPage& page : watching.pages) {
        if (page.due && *page.due <= now) {
            page.due.reset();
            due.push_back(&page);
        }
    }
    if (!due.empty()) {
        ConvertTogether(due, watching, Regenerate);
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

// Whether the change concerns the file at `location`; a folder on its way that came or
// went is followed again first.
bool Concerns(WatchedLocation& location, const FolderChange& change, Watching& watching) {
    switch (ConcernOf(location, change)) {
        case Concern::None:
            return false;
        case Concern::File:
            return true;
        case Concern::Path:
            FollowOrReport(location, watching);
            return true;
    }
    return false;
}

// The system lost count of the changes: every location is followed again, and the pages
// that differ from their last conversion are converted again, the others not: over 5,000
// pages in one folder, the watch's own scripts overflowed the count, and converting every
// page again overflowed it again, without end.
void NoteLostCount(Watching& watching, Clock::time_point due) {
    for (WatchedPage& page : watching.pages) {
        FollowOrReport(page.named, watching);
        for (WatchedLocation& link : page.links) {
            FollowOrReport(link, watching);
        }
        if (StampOf(page.path) != page.converted) {
            page.due = due;
        }
    }
}

void NoteChanges(const std::vector<FolderChange>& changes, Watching& watching) {
    const Clock::time_point due = Clock::now() + kQuietTime;
    bool count_lost = false;
    for (const FolderChange& change : changes) {
        if (change.folder == kEveryFolder) {
            count_lost = true;
            continue;
        }
        watching.RefreshIndex();
        for (const std::size_t at : watching.index.Find(change)) {
            WatchedPage& page = watching.pages[at];
            bool concerned = Concerns(page.named, change, watching);
            for (WatchedLocation& link : page.links) {
                concerned = Concerns(link, change, watching) || concerned;
            }
            if (concerned) {
                page.due = due;
            }
        }
    }
    if (count_lost) {
        NoteLostCount(watching, due);
    }
}

}  // namespace

int RunWatch(const std::vector<std::string>& files, FolderWatch& watch, std::FILE* errors) {
    Watching watching{watch, errors, {}, {}, true};
    for (const std::string& file : files) {
        WatchedPage page{file, LocationOf(file), {}, std::nullopt, false, {}, std::nullopt};
        if (!FollowOrReport(page.named, watching)) {
            return kExitSomeFailed;
        }
        watching.pages.push_back(std::move(page));
    }
    std::vector<WatchedPage>& pages = watching.pages;
    std::vector<WatchedPage*> every;
    for (WatchedPage& page : pages) {
        every.push_back(&page);
    }
    ConvertTogether(every, watching, ConvertFirst);
    if (watch.EndAsked()) {
        return kExitAllConverted;
    }
    std::fprintf(errors, "%swatching %zu page%s; Ctrl-C ends\n", kReportPrefix, pages.size(),
                 pages.size() == 1 ? "" : "s");
    for (;;) {
        const auto changes = watch.Wait(TimeToNextDue(pages));
        if (!changes) {
            return kExitAllConverted;
        }
        NoteChanges(*changes, watching);
        RegenerateDue(watching);
    }
}

}  // namespace tagsmith
