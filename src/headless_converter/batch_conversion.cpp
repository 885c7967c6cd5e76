#include "batch_conversion.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "tagsmith/conversion_state.h"
#include "tagsmith/converter.h"
#include "tagsmith/flush_wait.h"
#include "tagsmith/folder_syncs.h"
#include "tagsmith/folders_kept_open.h"

namespace tagsmith {

namespace {

// Pages converted at once. On a site of 1,000 pages on ext4, whole processes, the wall
// time against the durable copy: one thread 0.91 x, 4 threads 0.42 x, 8 0.35 x, 16
// 0.33 x for 22% more cpu and 46% more peak memory than 8 (6.0 MiB). On two cores 8
// threads take 0.27 x the time of one.
constexpr std::size_t kWorkers = 8;

// Pages whose flush takes longer than this, four times in a row, have waited for the disk: the
// pages after them are converted at once. Until then, or until kWorthThreads, they go one
// after the other. The flush alone tells it, not the page's whole time,
// which a large page or a tracer lengthens without any wait that threads would overlap.
// A flush of a site's page takes 139 us on ext4 (median; 132 us at the tenth percentile)
// and 0.19 us on tmpfs (44 us under strace, 71 us at the 99th percentile). Twice in a
// row, a traced tmpfs site still went onto threads in 3 runs of 10 (15.2 calls a page
// became 16 to 16.9); four times, in 1 of 27, and the ext4 site took 0.135 s against
// 0.124 s (medians of 7, within their spread).
constexpr std::chrono::microseconds kWaitedFor{100};
constexpr int kWaitsInARow = 4;

// Pages whose reports may wait for an earlier page's: enough that no worker waits for
// the slowest of those before it, few enough that what waits stays small. On the site,
// against the durable copy: as many as the workers 0.37 x, four times 0.34 x, sixteen
// times 0.36 x (medians of 7; the peak memory 5.5 to 5.7 MiB for all three).
constexpr std::size_t kPagesAhead = 4 * kWorkers;

// The reports' thread waits for the page this far past the first it lacks, and so wakes
// once for many pages: half the pages ahead, so that the workers do not wait for it. Waking
// for each page, with a run passed on each time, took the tmpfs site 1.3 system calls a
// page more under strace (futex, fsync, write); this way 0.2. The site took the same time
// with 4 to 32 (12.7 to 13.3 ms).
constexpr std::size_t kAwaitedAhead = kPagesAhead / 2;

// The lines of a run of reports passed on together, in one write: about what a pipe takes
// whole (PIPE_BUF, 4 KiB), so that runs sharing a log still do not mix their lines; the
// lines of 75 pages of the site.
constexpr std::size_t kRunBytes = 4096;

// How long the one-after-the-other phase holds a finished report while it converts the
// pages after it: a tenth of the 0.1 s within which a line still seems to come at once.
// The site's pages take 34 us each on tmpfs, so a run there is ended by kRunBytes.
constexpr std::chrono::milliseconds kHeldAtMost{10};

// A flush that took this long passes the run on at once, so that its reports do not wait
// for the next page of so slow a disk. Shorter waits leave the run to kHeldAtMost and
// kRunBytes: under strace, and on a busy machine, a tmpfs flush takes 68 to 153 us and at
// times more, and passing the run on after each over kWaitedFor split a run of three
// tiny pages in two, with a folder sync and a report write for each half.
constexpr std::chrono::milliseconds kSlowFlush{1};

// Pages that have kept one thread busy this long are converted at once from then on,
// where more than one core may run them, even though no flush waited: their own work then
// overlaps. The 1,000-page site on tmpfs took 13.4 ms against 39.8 ms for one thread
// (0.45 x the durable copy instead of 1.36 x; 2 cores: 33.8 ms against 43.3 ms). Smaller
// batches, whole processes: 200 pages 6.0 ms against 8.3 ms; 64 and 100 pages even, where
// switching after 1 ms cost 64 pages 17% and starting on threads cost 16 pages 50%.
constexpr std::chrono::milliseconds kWorthThreads{2};

// The cores this process may run on.
std::size_t CoresAvailable() {
#ifdef __linux__
    cpu_set_t cores;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return static_cast<std::size_t>(CPU_COUNT(&cores));
    }
#endif
    return std::thread::hardware_concurrency();
}

// Whether the pages left are worth the threads: the `done` pages so far took `busy`, and
// those left are enough for every worker and would take as long again at that pace.
bool WorthThreads(std::chrono::steady_clock::duration busy, std::size_t done, std::size_t pages) {
    const std::size_t left = pages - done;
    return left >= kWorkers && busy >= kWorthThreads &&
           busy * static_cast<long long>(left) >= kWorthThreads * static_cast<long long>(done);
}

// How each page is converted and told: the same for every page of a batch.
struct Reporting {
    const PageConversion& convert;
    const EndAsked& end_asked;
    ConsoleFrontEnd& console;  // the batch's: its progress line and its count
    std::FILE* errors;
    FolderSyncs& syncs;  // the folders of the scripts renamed and not yet reported
};

struct PageReport {
    std::string text;
    ConversionOutcome outcome = ConversionOutcome::WriteFailed;
    bool done = false;
};

// One page, its report kept in memory (or, where no memory is left, written at once).
PageReport ConvertOne(std::size_t page, const Reporting& how) {
    PageReport report;
    ReportOutput lines(report.text, how.errors);
    {
        const FolderSyncs::Use deferred(how.syncs);
        report.outcome = how.convert(page, lines);
    }
    report.done = true;
    return report;
}

// The reports ready to be passed on, in file order. Their folders are synced before any
// of them is: a page is told "Created" only once its rename is durable.
class ReportRun {
public:
    explicit ReportRun(const Reporting& how) : how_(how) {}

    void Add(PageReport report) {
        all_created_ = all_created_ && report.outcome == ConversionOutcome::Created;
        lines_.append(report.text);
        outcomes_.push_back(report.outcome);
        texts_.push_back(std::move(report.text));
    }

    bool Empty() const { return outcomes_.empty(); }
    bool Full() const { return lines_.size() >= kRunBytes; }

    // Syncs the run's folders, then writes its lines; on a terminal each page's lines by
    // themselves, the progress line redrawn after each.
    void PassOn() {
        if (Empty()) {
            return;
        }
        how_.syncs.Sync();
        if (how_.console.ShowsProgress()) {
            for (std::size_t i = 0; i < texts_.size(); ++i) {
                how_.console.PassOn(texts_[i], outcomes_[i]);
            }
        } else {
            how_.console.PassOn(lines_, outcomes_);
        }
        std::fflush(how_.errors);
        lines_.clear();
        texts_.clear();
        outcomes_.clear();
    }

    // Whether every page passed on got its script.
    bool AllCreated() const { return all_created_; }

private:
    const Reporting& how_;
    std::string lines_;
    std::vector<std::string> texts_;
    std::vector<ConversionOutcome> outcomes_;
    bool all_created_ = true;
};

// The pages from `first` to `end` - 1, converted on the threads that call Work.
class Batch {
public:
    Batch(std::size_t first, std::size_t end, const Reporting& how)
        : first_(first),
          end_(end),
          how_(how),
          reports_(end - first),
          next_(first),
          written_(first) {}

    // Takes the next page until none is left or the batch ends.
    void Work() {
        const FoldersKeptOpen kept;
        for (;;) {
            std::size_t page = 0;
            {
                std::unique_lock lock(mutex_);
                taken_changed_.wait(lock, [this] {
                    return next_ == end_ || ending_ || next_ < written_ + kPagesAhead;
                });
                if (next_ == end_ || ending_) {
                    return;
                }
                page = next_++;
            }
            PageReport report = ConvertOne(page, how_);
            bool awaited = false;
            {
                const std::lock_guard lock(mutex_);
                reports_[page - first_] = std::move(report);
                awaited = page == awaited_;
            }
            if (awaited) {
                done_changed_.notify_one();
            }
        }
    }

    // Passes on the pages' reports in their order, a run at a time as the one-after-the-
    // other phase does: once the run is full, once its first report has been held
    // kHeldAtMost, or once no page is left; once the end is asked, only those of the pages
    // taken.
    void WriteReports(ReportRun& run) {
        auto held_since = std::chrono::steady_clock::now();
        for (std::size_t page = first_;;) {
            bool lapsed = false;
            bool last = false;
            {
                std::unique_lock lock(mutex_);
                // With none held, the reports done meanwhile are taken after kHeldAtMost
                // at the latest, should the page awaited take long.
                const bool none_held = run.Empty();
                const auto deadline =
                    (none_held ? std::chrono::steady_clock::now() : held_since) + kHeldAtMost;
                lapsed = WaitForReports(lock, page, deadline) && !none_held;
                for (; page < end_ && reports_[page - first_].done && !run.Full(); ++page) {
                    held_since = run.Empty() ? std::chrono::steady_clock::now() : held_since;
                    run.Add(std::move(reports_[page - first_]));
                }
                written_ = page;
                last = page == end_ || (ending_ && page >= next_);
            }
            taken_changed_.notify_all();
            if (run.Full() || lapsed || last) {
                run.PassOn();
            }
            if (last) {
                return;
            }
            if (how_.end_asked()) {
                End();
            }
        }
    }

private:
    // Waits, unless the report of `page` is there already, for a page some way on (or for
    // `page` itself, when that one is done), so that the thread wakes once for many pages
    // rather than for each; and no later than `deadline`. True when the deadline passed
    // first.
    bool WaitForReports(std::unique_lock<std::mutex>& lock, std::size_t page,
                        std::chrono::steady_clock::time_point deadline) {
        const auto collectable = [&] {
            return page == end_ || reports_[page - first_].done || (ending_ && page >= next_);
        };
        if (collectable()) {
            return false;
        }
        const std::size_t far = std::min(page + kAwaitedAhead, end_ - 1);
        awaited_ = reports_[far - first_].done ? page : far;
        const auto woken = [&] {
            return reports_[awaited_ - first_].done || (ending_ && awaited_ >= next_);
        };
        const bool lapsed = !done_changed_.wait_until(lock, deadline, woken);
        awaited_ = kNoneAwaited;
        return lapsed;
    }

    void End() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        taken_changed_.notify_all();
    }

    static constexpr std::size_t kNoneAwaited = static_cast<std::size_t>(-1);

    std::size_t first_;
    std::size_t end_;
    const Reporting& how_;
    std::vector<PageReport> reports_;
    std::size_t next_;                    // the next page to take
    std::size_t written_;                 // the pages before it have their reports taken
    std::size_t awaited_ = kNoneAwaited;  // the page whose report wakes the reports' thread
    bool ending_ = false;                 // no page is taken any more
    std::mutex mutex_;
    std::condition_variable taken_changed_;
    std::condition_variable done_changed_;
};

// Converts the pages one after the other while none has to wait; returns how many were
// begun. A run of reports is passed on after a slow flush, once it is full, or once its
// first report has been held kHeldAtMost.
std::size_t ConvertWhileNoneWaits(std::size_t pages, const Reporting& how, ReportRun& run) {
    int waits = 0;
    const auto start = std::chrono::steady_clock::now();
    const bool cores_to_share = CoresAvailable() > 1;
    auto held_since = start;
    for (std::size_t page = 0; page < pages; ++page) {
        if (how.end_asked()) {
            run.PassOn();
            return page;
        }
        const bool first_held = run.Empty();
        run.Add(ConvertOne(page, how));
        const auto end = std::chrono::steady_clock::now();
        const auto flush = TakeFlushWait();
        const bool waited = flush > kWaitedFor;
        held_since = first_held ? end : held_since;
        if (flush > kSlowFlush || run.Full() || end - held_since >= kHeldAtMost) {
            run.PassOn();
        }
        waits = waited ? waits + 1 : 0;
        if (waits == kWaitsInARow ||
            (cores_to_share && WorthThreads(end - start, page + 1, pages))) {
            return page + 1;
        }
    }
    run.PassOn();
    return pages;
}

// The pages from `first` on, on threads of their own.
void ConvertAtOnce(std::size_t first, std::size_t pages, const Reporting& how, ReportRun& run) {
    Batch batch(first, pages, how);
    std::vector<std::jthread> workers;
    const std::size_t wanted = std::min(kWorkers, pages - first);
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back([&batch] { batch.Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads: those there are do the work
        }
    }
    if (workers.empty()) {
        // No thread at all: one page after the other, here, each told at once.
        for (std::size_t page = first; page < pages && !how.end_asked(); ++page) {
            run.Add(ConvertOne(page, how));
            run.PassOn();
        }
        return;
    }
    batch.WriteReports(run);
}

}  // namespace

bool ConvertPages(std::size_t pages, const PageConversion& convert, const EndAsked& end_asked,
                  ConsoleFrontEnd& console, std::FILE* errors) {
    FolderSyncs syncs;
    const Reporting how{convert, end_asked, console, errors, syncs};
    const FoldersKeptOpen kept;  // on this thread, whose pages come one after the other
    ReportRun run(how);
    const std::size_t done = ConvertWhileNoneWaits(pages, how, run);
    if (done < pages && !end_asked()) {
        ConvertAtOnce(done, pages, how, run);
    }
    return run.AllCreated();
}

bool ConvertBatch(const std::vector<std::string>& files, ConsoleAnswers answers,
                  ConsoleReport report, ConsoleFrontEnd& console, std::FILE* errors) {
    const PageConversion convert = [&](std::size_t page, ReportOutput& lines) {
        ConversionState state;
        ConsoleFrontEnd page_console(state, answers, nullptr, lines, report);
        Converter converter(state, page_console);
        return converter.RequestConversion(files[page]);
    };
    return ConvertPages(
        files.size(), convert, [] { return false; }, console, errors);
}

}  // namespace tagsmith
