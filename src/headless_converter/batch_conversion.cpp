#include "batch_conversion.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "memory_stream.h"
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
    ConsoleAnswers answers;
    ConsoleReport report;
    ConsoleFrontEnd& console;  // the batch's: its progress line and its count
    std::FILE* errors;
};

struct PageReport {
    std::string text;
    ConversionOutcome outcome = ConversionOutcome::WriteFailed;
    bool done = false;
};

ConversionOutcome Convert(const std::string& file, const Reporting& how, std::FILE* lines) {
    ConversionState state;
    ConsoleFrontEnd console(state, how.answers, nullptr, lines, how.report);
    Converter converter(state, console);
    return converter.RequestConversion(file);
}

// One page through its own converter and console; the console's lines are kept. Where
// no memory is left to keep them, they are written at once, with nothing else between.
PageReport ConvertOne(const std::string& file, const Reporting& how) {
    PageReport report;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* lines = OpenMemoryStream(&text, &size);
    if (lines == nullptr) {
        static std::mutex console;
        const std::lock_guard lock(console);
        report.outcome = Convert(file, how, how.errors);
    } else {
        report.outcome = Convert(file, how, lines);
        std::fclose(lines);
        report.text.assign(text, size);
        std::free(text);  // NOLINT(cppcoreguidelines-no-malloc): the memory stream's buffer
    }
    report.done = true;
    return report;
}

// Passes the page's report on to the batch's console; true when the page got its script.
bool PassOn(const PageReport& report, const Reporting& how) {
    how.console.PassOn(report.text, report.outcome);
    std::fflush(how.errors);
    return report.outcome == ConversionOutcome::Created;
}

class Batch {
public:
    Batch(std::span<const std::string> files, const Reporting& how)
        : files_(files), how_(how), reports_(files.size()) {}

    // Takes the next file until none is left.
    void Work() {
        const FoldersKeptOpen kept;
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                taken_changed_.wait(lock, [this] {
                    return next_ == files_.size() || next_ < written_ + kPagesAhead;
                });
                if (next_ == files_.size()) {
                    return;
                }
                index = next_++;
            }
            PageReport report = ConvertOne(files_[index], how_);
            {
                const std::lock_guard lock(mutex_);
                reports_[index] = std::move(report);
            }
            done_changed_.notify_all();
        }
    }

    // Writes each page's report as soon as it and all before it are done.
    bool WriteReports() {
        bool all_created = true;
        for (std::size_t index = 0; index < files_.size(); ++index) {
            PageReport report;
            {
                std::unique_lock lock(mutex_);
                done_changed_.wait(lock, [&] { return reports_[index].done; });
                report = std::move(reports_[index]);
                written_ = index + 1;
            }
            taken_changed_.notify_all();
            all_created = PassOn(report, how_) && all_created;
        }
        return all_created;
    }

private:
    std::span<const std::string> files_;
    const Reporting& how_;
    std::vector<PageReport> reports_;
    std::size_t next_ = 0;     // the next file to take
    std::size_t written_ = 0;  // the reports written so far
    std::mutex mutex_;
    std::condition_variable taken_changed_;
    std::condition_variable done_changed_;
};

// Converts the pages one after the other while none has to wait; returns how many.
std::size_t ConvertWhileNoneWaits(const std::vector<std::string>& files, const Reporting& how,
                                  bool& all_created) {
    int waits = 0;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const auto start = std::chrono::steady_clock::now();
        all_created = PassOn(ConvertOne(files[index], how), how) && all_created;
        waits = std::chrono::steady_clock::now() - start > kWaitedFor ? waits + 1 : 0;
        if (waits == kWaitsInARow) {
            return index + 1;
        }
    }
    return files.size();
}

// The rest on threads of their own.
bool ConvertAtOnce(std::span<const std::string> files, const Reporting& how) {
    Batch batch(files, how);
    std::vector<std::jthread> workers;
    const std::size_t wanted = kMemoryStreams ? std::min(kWorkers, files.size()) : 0;
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back([&batch] { batch.Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads: those there are do the work
        }
    }
    if (workers.empty()) {
        bool all_created = true;  // no thread at all: one page after the other, here
        for (const std::string& file : files) {
            all_created = PassOn(ConvertOne(file, how), how) && all_created;
        }
        return all_created;
    }
    return batch.WriteReports();
}

}  // namespace

bool ConvertBatch(const std::vector<std::string>& files, ConsoleAnswers answers,
                  ConsoleReport report, ConsoleFrontEnd& console, std::FILE* errors) {
    const Reporting how{answers, report, console, errors};
    const FoldersKeptOpen kept;  // on this thread, whose pages come one after the other
    bool all_created = true;
    const std::size_t done = ConvertWhileNoneWaits(files, how, all_created);
    if (done == files.size()) {
        return all_created;
    }
    return ConvertAtOnce(std::span(files).subspan(done), how) && all_created;
}

}  // namespace tagsmith
