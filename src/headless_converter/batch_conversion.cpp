#include "batch_conversion.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "tagsmith/conversion_state.h"
#include "tagsmith/converter.h"
#include "tagsmith/folders_kept_open.h"

namespace tagsmith {

namespace {

// Pages converted at once. On a site of 1,000 pages on ext4, whole processes, the wall
// time against the durable copy: one thread 0.91 x, 4 threads 0.42 x, 8 0.35 x, 16
// 0.33 x for 22% more cpu and 46% more peak memory than 8 (6.0 MiB). On two cores 8
// threads take 0.27 x the time of one.
constexpr std::size_t kWorkers = 8;

// Pages that take longer than this, twice in a row, have waited (for the disk): the pages
// after them are converted at once. Until then they go one after the other, since
// threads that wait for nothing only slow each other: on tmpfs, 8 threads took the site
// 0.120 s against 0.069 s for one. A page of the site takes 34 us on tmpfs (median; 1 in
// 100 over 215 us, the slowest 703 us) and 372 to 536 us and more on ext4.
constexpr std::chrono::microseconds kWaitedFor{300};
constexpr int kWaitsInARow = 2;

// Pages whose reports may wait for an earlier page's: enough that no worker waits for
// the slowest of those before it, few enough that what waits stays small. On the site,
// against the durable copy: as many as the workers 0.37 x, four times 0.34 x, sixteen
// times 0.36 x (medians of 7; the peak memory 5.5 to 5.7 MiB for all three).
constexpr std::size_t kPagesAhead = 4 * kWorkers;

// How each page is converted and told: the same for every page of a batch.
struct Reporting {
    const PageConversion& convert;
    const EndAsked& end_asked;
    ConsoleFrontEnd& console;  // the batch's: its progress line and its count
    std::FILE* errors;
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
    report.outcome = how.convert(page, lines);
    report.done = true;
    return report;
}

// Passes the page's report on to the batch's console; true when the page got its script.
bool PassOn(const PageReport& report, const Reporting& how) {
    how.console.PassOn(report.text, report.outcome);
    std::fflush(how.errors);
    return report.outcome == ConversionOutcome::Created;
}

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
            {
                const std::lock_guard lock(mutex_);
                reports_[page - first_] = std::move(report);
            }
            done_changed_.notify_all();
        }
    }

    // Writes each page's report as soon as it and all before it are done; once the end is
    // asked, only those of the pages taken.
    bool WriteReports() {
        bool all_created = true;
        for (std::size_t page = first_; page < end_; ++page) {
            PageReport report;
            {
                std::unique_lock lock(mutex_);
                done_changed_.wait(lock, [&] {
                    return reports_[page - first_].done || (ending_ && page >= next_);
                });
                if (!reports_[page - first_].done) {
                    break;
                }
                report = std::move(reports_[page - first_]);
                written_ = page + 1;
            }
            taken_changed_.notify_all();
            all_created = PassOn(report, how_) && all_created;
            if (how_.end_asked()) {
                End();
            }
        }
        return all_created;
    }

private:
    void End() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        taken_changed_.notify_all();
    }

    std::size_t first_;
    std::size_t end_;
    const Reporting& how_;
    std::vector<PageReport> reports_;
    std::size_t next_;     // the next page to take
    std::size_t written_;  // the pages before it have their reports written
    bool ending_ = false;  // no page is taken any more
    std::mutex mutex_;
    std::condition_variable taken_changed_;
    std::condition_variable done_changed_;
};

// Converts the pages one after the other while none has to wait; returns how many were
// begun.
std::size_t ConvertWhileNoneWaits(std::size_t pages, const Reporting& how, bool& all_created) {
    int waits = 0;
    for (std::size_t page = 0; page < pages; ++page) {
        if (how.end_asked()) {
            return page;
        }
        const auto start = std::chrono::steady_clock::now();
        all_created = PassOn(ConvertOne(page, how), how) && all_created;
        waits = std::chrono::steady_clock::now() - start > kWaitedFor ? waits + 1 : 0;
        if (waits == kWaitsInARow) {
            return page + 1;
        }
    }
    return pages;
}

// The pages from `first` on, on threads of their own.
bool ConvertAtOnce(std::size_t first, std::size_t pages, const Reporting& how) {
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
        bool all_created = true;  // no thread at all: one page after the other, here
        for (std::size_t page = first; page < pages && !how.end_asked(); ++page) {
            all_created = PassOn(ConvertOne(page, how), how) && all_created;
        }
        return all_created;
    }
    return batch.WriteReports();
}

}  // namespace

bool ConvertPages(std::size_t pages, const PageConversion& convert, const EndAsked& end_asked,
                  ConsoleFrontEnd& console, std::FILE* errors) {
    const Reporting how{convert, end_asked, console, errors};
    const FoldersKeptOpen kept;  // on this thread, whose pages come one after the other
    bool all_created = true;
    const std::size_t done = ConvertWhileNoneWaits(pages, how, all_created);
    if (done == pages || end_asked()) {
        return all_created;
    }
    return ConvertAtOnce(done, pages, how) && all_created;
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
