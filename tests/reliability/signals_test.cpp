// Termination signals during a conversion, sent for real: at random moments to a program
// converting a long page, and at exact system calls through strace's fault injection.
// Whatever a catchable signal interrupts, the process ends by that signal, the old script
// is whole or replaced whole, and no hidden file stays, on file systems with unnamed
// temporary files and on one without (FUSE).

#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "fuse_folder.h"
#include "page_table.h"
#include "reference_script.h"
#include "sanitized.h"
#include "snapshot.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kOldScript = "# the script as it was\r\nprint \"old\\n\";\r\n";

const std::string& Page() {
    static const std::string page = RowsPage(16 * 1024 * 1024);
    return page;
}

const std::string& NewScript() {
    static const std::string script = testing::ReferenceScript(Page());
    return script;
}

// Where the page and its script are: a folder of the system's temporary folder, one in
// /dev/shm (tmpfs) or one on FUSE, without unnamed files.
enum class Place { Temporary, Tmpfs, Fuse };

const char* NameOf(Place place) {
    switch (place) {
        case Place::Temporary:
            return "temporary folder";
        case Place::Tmpfs:
            return "tmpfs";
        case Place::Fuse:
            return "FUSE";
    }
    return "?";
}

// A folder at the place, removed at the end; Path() is empty with SkipReason() set when
// the place cannot be had here.
class PlaceFolder {
public:
    explicit PlaceFolder(Place place) {
        switch (place) {
            case Place::Temporary:
                temporary_ = std::make_unique<TempFolder>();
                path_ = temporary_->Path();
                break;
            case Place::Tmpfs: {
                struct statfs status {};
                if (::statfs("/dev/shm", &status) != 0 || status.f_type != 0x01021994) {
                    skip_reason_ = "no tmpfs at /dev/shm";
                    break;
                }
                temporary_ = std::make_unique<TempFolder>("/dev/shm");
                path_ = temporary_->Path();
                break;
            }
            case Place::Fuse:
                fuse_ = std::make_unique<FuseFolder>();
                skip_reason_ = fuse_->SkipReason();
                if (skip_reason_.empty()) {
                    path_ = fuse_->Path();
                }
                break;
        }
    }
    PlaceFolder(const PlaceFolder&) = delete;
    PlaceFolder& operator=(const PlaceFolder&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& SkipReason() const { return skip_reason_; }

private:
    std::unique_ptr<TempFolder> temporary_;
    std::unique_ptr<FuseFolder> fuse_;
    std::string path_;
    std::string skip_reason_;
};

// Empty when the folder holds the page and a script that is the old one or the new one
// whole, and nothing else; otherwise what is wrong.
std::string CheckFolder(const std::string& folder, bool had_script,
                        const std::string& page = Page()) {
    const std::string new_script = &page == &Page() ? NewScript() : testing::ReferenceScript(page);
    std::string problems;
    const Snapshot entries = TakeSnapshot(folder);
    for (const auto& [name, entry] : entries) {
        if (name != "index.html" && name != "index.pl") {
            problems +=
                "left behind: " + name + " (" + std::to_string(entry.content.size()) + " bytes)\n";
        }
    }
    if (const auto held = entries.find("index.html");
        held == entries.end() || held->second.content != page) {
        problems += "the page changed\n";
    }
    const auto script = entries.find("index.pl");
    if (script == entries.end()) {
        if (had_script) {
            problems += "the old script is gone\n";
        }
    } else if (script->second.content != new_script &&
               !(had_script && script->second.content == kOldScript)) {
        problems += "the script is neither the old one nor the new one whole (" +
                    std::to_string(script->second.content.size()) + " bytes)\n";
    }
    return problems;
}

void LayOut(const std::string& folder, bool with_script, const std::string& page = Page()) {
    WriteFile(folder + "/index.html", page);
    std::remove((folder + "/index.pl").c_str());
    if (with_script) {
        WriteFile(folder + "/index.pl", kOldScript);
    }
}

// Empty when the run ended as a signal `signal_number` sent to it lets it end: by that
// signal, or with success when it came too late.
std::string CheckEnding(const ChildResult& run, int signal_number) {
    if (run.signal == signal_number || run.Exited(0)) {
        return {};
    }
    return "ended with status " + std::to_string(run.exit_status) + ", signal " +
           std::to_string(run.signal) + ":\n" + run.errors;
}

class SignalsAt : public ::testing::TestWithParam<Place> {};

TEST_P(SignalsAt, RandomMomentsLeaveNothingBehind) {
    PlaceFolder folder(GetParam());
    if (!folder.SkipReason().empty()) {
        GTEST_SKIP() << folder.SkipReason();
    }
    // One run unharmed, to learn how long a conversion takes here.
    LayOut(folder.Path(), true);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult whole =
        RunProgram({ConverterProgram(), "--yes", folder.Path() + "/index.html"});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(whole.Exited(0)) << whole.errors;
    ASSERT_EQ(ReadFile(folder.Path() + "/index.pl"), NewScript());

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(took * 3 / 2);
    std::uniform_int_distribution<long> delay(0, longest.count());
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    constexpr int kRuns = 24;
    int interrupted = 0;
    for (int run_index = 0; run_index < kRuns; ++run_index) {
        const int signal_number = signals[run_index % 3];
        const bool with_script = run_index % 2 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run_index) + ", " +
                     strsignal(signal_number) + (with_script ? ", script there" : ""));
        LayOut(folder.Path(), with_script);
        const RunningProgram program =
            StartProgram({ConverterProgram(), "--yes", folder.Path() + "/index.html"});
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(program.pid, signal_number);
        const ChildResult run = FinishProgram(program);
        interrupted += run.signal == signal_number ? 1 : 0;
        EXPECT_EQ(CheckEnding(run, signal_number), "");
        EXPECT_EQ(CheckFolder(folder.Path(), with_script), "");
    }
    std::printf(
        "%s: %d of %d runs ended by the signal (a conversion takes %ld ms here)\n",
        NameOf(GetParam()), interrupted, kRuns,
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    RecordProperty("interrupted_runs", std::to_string(interrupted));
}

// A site converted several pages at once: wherever the signal falls, each script is the
// old one or the new one whole (or still absent), and no hidden file stays.
TEST_P(SignalsAt, RandomMomentsInASiteLeaveEachScriptOldOrNew) {
    PlaceFolder folder(GetParam());
    if (!folder.SkipReason().empty()) {
        GTEST_SKIP() << folder.SkipReason();
    }
    constexpr int kPages = 200;
    std::vector<std::string> pages;
    std::vector<std::string> arguments = {ConverterProgram(), "--yes"};
    for (int i = 0; i < kPages; ++i) {
        pages.push_back(RowsPage(static_cast<std::size_t>(1000 + 997 * (i % 50))));
        arguments.push_back(folder.Path() + "/p" + std::to_string(i) + ".html");
    }
    const auto lay_out = [&](bool with_scripts) {
        for (int i = 0; i < kPages; ++i) {
            const std::string base = folder.Path() + "/p" + std::to_string(i);
            WriteFile(base + ".html", pages[static_cast<std::size_t>(i)]);
            std::remove((base + ".pl").c_str());
            if (with_scripts && i % 2 == 0) {
                WriteFile(base + ".pl", kOldScript);
            }
        }
    };
    // What is wrong in the folder, or nothing.
    const auto check = [&](bool with_scripts) {
        std::string problems;
        const Snapshot entries = TakeSnapshot(folder.Path());
        for (int i = 0; i < kPages; ++i) {
            const std::string name = "p" + std::to_string(i);
            const auto script = entries.find(name + ".pl");
            const bool had = with_scripts && i % 2 == 0;
            if (script == entries.end()) {
                problems += had ? name + ": the old script is gone\n" : "";
            } else if (script->second.content !=
                           testing::ReferenceScript(pages[static_cast<std::size_t>(i)]) &&
                       !(had && script->second.content == kOldScript)) {
                problems += name + ": neither the old script nor the new one whole\n";
            }
        }
        for (const auto& [name, entry] : entries) {
            if (name.rfind(".tagsmith-", 0) == 0) {
                problems += "left behind: " + name + "\n";
            }
        }
        return problems;
    };
    lay_out(true);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult whole = RunProgram(arguments);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(whole.Exited(0)) << whole.errors;
    ASSERT_EQ(check(true), "");

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(took * 3 / 2);
    std::uniform_int_distribution<long> delay(0, longest.count());
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    constexpr int kRuns = 12;
    int interrupted = 0;
    for (int run_index = 0; run_index < kRuns; ++run_index) {
        const int signal_number = signals[run_index % 3];
        const bool with_scripts = run_index % 2 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run_index) + ", " +
                     strsignal(signal_number) + (with_scripts ? ", scripts there" : ""));
        lay_out(with_scripts);
        const RunningProgram program = StartProgram(arguments);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(program.pid, signal_number);
        const ChildResult run = FinishProgram(program);
        interrupted += run.signal == signal_number ? 1 : 0;
        EXPECT_EQ(CheckEnding(run, signal_number), "");
        EXPECT_EQ(check(with_scripts), "");
    }
    std::printf(
        "%s: %d of %d site runs ended by the signal (%d pages take %ld ms here)\n",
        NameOf(GetParam()), interrupted, kRuns, kPages,
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

INSTANTIATE_TEST_SUITE_P(Places, SignalsAt,
                         ::testing::Values(Place::Temporary, Place::Tmpfs, Place::Fuse),
                         [](const ::testing::TestParamInfo<Place>& place) {
                             switch (place.param) {
                                 case Place::Temporary:
                                     return "temporary_folder";
                                 case Place::Tmpfs:
                                     return "tmpfs";
                                 case Place::Fuse:
                                     return "fuse";
                             }
                             return "unknown";
                         });

// Why strace cannot inject faults here, or empty when it can.
std::string StraceSkipReason() {
    static const std::string reason = [] {
        if (std::system("strace -qq -o /dev/null -e trace=none true >/dev/null 2>&1") != 0) {
            return std::string(
                "strace is missing or may not trace here "
                "(scripts/install-dependencies installs it)");
        }
        return std::string();
    }();
    return reason;
}

// The command line that runs `program` under strace, which sends the signal named
// `signal_name` as the process enters one of `calls` (strace's syscall set): each such
// call, or only those that `when` (as ":when=4") picks.
std::vector<std::string> UnderStrace(const std::string& calls, const std::string& signal_name,
                                     const std::string& when,
                                     const std::vector<std::string>& program) {
    std::vector<std::string> argv = {"/usr/bin/strace",
                                     "-f",
                                     "-qq",
                                     "-o",
                                     "/dev/null",
                                     "-etrace=" + calls,
                                     "-einject=" + calls + ":signal=" + signal_name + when,
                                     "--"};
    argv.insert(argv.end(), program.begin(), program.end());
    return argv;
}

// One signal sent at an exact system call of a conversion.
struct ExactPoint {
    const char* name;
    Place place;
    const char* calls;  // strace's syscall set; the signal comes as the first is entered
    const char* signal_name;
    int signal_number;
    bool with_script;
    bool replaced;  // the new script is in place when the process ends
};

const ExactPoint kExactPoints[] = {
    // With unnamed files, an existing script is replaced by a link under a hidden name
    // and a rename: a signal at the link waits for the rename.
    {"link_under_hidden_name_sigterm", Place::Temporary, "linkat", "SIGTERM", SIGTERM, true, true},
    {"link_under_hidden_name_sigint", Place::Temporary, "linkat", "SIGINT", SIGINT, true, true},
    {"link_under_hidden_name_sighup", Place::Temporary, "linkat", "SIGHUP", SIGHUP, true, true},
    {"link_under_hidden_name_tmpfs", Place::Tmpfs, "linkat", "SIGTERM", SIGTERM, true, true},
    {"link_as_new_script", Place::Temporary, "linkat", "SIGTERM", SIGTERM, false, true},
    // Without them, the hidden file is named from the start.
    {"hidden_file_flushed_sigterm", Place::Fuse, "fdatasync", "SIGTERM", SIGTERM, true, false},
    {"hidden_file_flushed_sighup", Place::Fuse, "fdatasync", "SIGHUP", SIGHUP, false, false},
    {"hidden_file_written", Place::Fuse, "write", "SIGINT", SIGINT, true, false},
    // The other signals whose default ends the process are handled alike.
    {"hidden_file_flushed_sigusr1", Place::Fuse, "fdatasync", "SIGUSR1", SIGUSR1, true, false},
    {"hidden_file_flushed_sigalrm", Place::Fuse, "fdatasync", "SIGALRM", SIGALRM, true, false},
    {"link_under_hidden_name_sigxcpu", Place::Temporary, "linkat", "SIGXCPU", SIGXCPU, true, true},
    {"hidden_file_renamed_over_script", Place::Fuse, "rename,renameat,renameat2", "SIGTERM",
     SIGTERM, true, true},
    {"hidden_file_renamed_to_new_script", Place::Fuse, "rename,renameat,renameat2", "SIGTERM",
     SIGTERM, false, true},
};

void PrintTo(const ExactPoint& point, std::ostream* out) {
    *out << point.name;
}

class SignalAtExactPoint : public ::testing::TestWithParam<ExactPoint> {};

// Sends `signal_argument` (as strace names it) at the point and checks how the run ended.
void CheckExactPoint(const ExactPoint& point, const std::string& signal_argument) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    PlaceFolder folder(point.place);
    if (!folder.SkipReason().empty()) {
        GTEST_SKIP() << folder.SkipReason();
    }
    // strace injects on the process's first thread only, so the write hit is that of a
    // page of one block, written there in one write after the three status lines before it
    // that --verbose prints ("Validating...", "replacing", "Processing...").
    const bool at_write = std::string(point.calls) == "write";
    static const std::string kOneBlock = "<p>one block</p>\r\n";
    const std::string& page = at_write ? kOneBlock : Page();
    LayOut(folder.Path(), point.with_script, page);
    const std::string when = at_write ? ":when=4" : "";
    const ChildResult run = RunProgram(
        UnderStrace(point.calls, signal_argument, when,
                    {ConverterProgram(), "--yes", "--verbose", folder.Path() + "/index.html"}));
    EXPECT_EQ(run.signal, point.signal_number) << "status " << run.exit_status << "\n"
                                               << run.errors;
    EXPECT_EQ(CheckFolder(folder.Path(), point.with_script, page), "");
    const std::string script = ReadFile(folder.Path() + "/index.pl");
    if (point.replaced) {
        EXPECT_TRUE(script == NewScript()) << "the new script is not in place";
    } else {
        EXPECT_EQ(script, point.with_script ? kOldScript : "");
    }
}

TEST_P(SignalAtExactPoint, EndsByTheSignalAndLeavesNothingBehind) {
    CheckExactPoint(GetParam(), GetParam().signal_name);
}

INSTANTIATE_TEST_SUITE_P(Points, SignalAtExactPoint, ::testing::ValuesIn(kExactPoints),
                         [](const ::testing::TestParamInfo<ExactPoint>& point) {
                             return std::string(point.param.name);
                         });

// A batch renames its scripts into place and syncs their folder once for a run of pages,
// before it tells any of them: a signal as that sync begins ends the process with each
// script old or new whole, no hidden file left, and no page told "Created".
class SignalAtARunsSync : public ::testing::TestWithParam<Place> {};

TEST_P(SignalAtARunsSync, LeavesEachScriptOldOrNewAndNoneTold) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    PlaceFolder folder(GetParam());
    if (!folder.SkipReason().empty()) {
        GTEST_SKIP() << folder.SkipReason();
    }
    static const std::string kPage = "<p>a page</p>\r\n";
    std::vector<std::string> program = {ConverterProgram(), "--yes"};
    for (const char* name : {"p1", "p2", "p3"}) {
        WriteFile(folder.Path() + "/" + name + ".html", kPage);
        WriteFile(folder.Path() + "/" + name + ".pl", kOldScript);
        program.push_back(folder.Path() + "/" + name + ".html");
    }
    const ChildResult run = RunProgram(UnderStrace("fsync", "SIGTERM", "", program));
    EXPECT_EQ(run.signal, SIGTERM) << "status " << run.exit_status << "\n" << run.errors;
    EXPECT_EQ(run.errors.find("Created"), std::string::npos) << run.errors;
    const Snapshot entries = TakeSnapshot(folder.Path());
    EXPECT_EQ(entries.size(), 6U);
    for (const char* name : {"p1", "p2", "p3"}) {
        const auto script = entries.find(std::string(name) + ".pl");
        ASSERT_NE(script, entries.end()) << name;
        EXPECT_TRUE(script->second.content == kOldScript ||
                    script->second.content == testing::ReferenceScript(kPage))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SignalAtARunsSync,
                         ::testing::Values(Place::Temporary, Place::Tmpfs),
                         [](const ::testing::TestParamInfo<Place>& place) {
                             return place.param == Place::Tmpfs ? "tmpfs" : "temporary_folder";
                         });

// Every other signal whose default ends the process: the real-time ones (numbered at run
// time), those with a core dump, and the four a fault raises, sent by someone else here.
struct OtherSignal {
    const char* name;
    int number;
    bool raised_by_faults;  // a sanitizer's runtime handles it before the program can
};

void PrintTo(const OtherSignal& signal, std::ostream* out) {
    *out << signal.name;
}

std::vector<OtherSignal> OtherEndingSignals() {
    return {{"sigabrt", SIGABRT, false},
            {"sigpwr", SIGPWR, false},
            {"sigsys", SIGSYS, false},
            {"sigtrap", SIGTRAP, false},
            {"sigstkflt", SIGSTKFLT, false},
            {"sigrtmin", SIGRTMIN, false},
            {"sigrtmin_plus_1", SIGRTMIN + 1, false},
            {"sigrtmax", SIGRTMAX, false},
            {"sigbus", SIGBUS, true},
            {"sigsegv", SIGSEGV, true},
            {"sigfpe", SIGFPE, true},
            {"sigill", SIGILL, true}};
}

// The two moments that leave a hidden file to remove: the link under a hidden name,
// before the rename (ext4), and the flush of a hidden file named from the start (FUSE).
const ExactPoint kOtherSignalMoments[] = {
    {"link_under_hidden_name", Place::Temporary, "linkat", "", 0, true, true},
    {"hidden_file_flushed", Place::Fuse, "fdatasync", "", 0, true, false},
};

class OtherSignalAtExactPoint
    : public ::testing::TestWithParam<std::tuple<OtherSignal, ExactPoint>> {};

TEST_P(OtherSignalAtExactPoint, EndsByTheSignalAndLeavesNothingBehind) {
    const auto& [signal, moment] = GetParam();
    if (signal.raised_by_faults && testing::kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime handles the signals that faults raise";
    }
    ExactPoint point = moment;
    point.signal_number = signal.number;
    CheckExactPoint(point, std::to_string(signal.number));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, OtherSignalAtExactPoint,
    ::testing::Combine(::testing::ValuesIn(OtherEndingSignals()),
                       ::testing::ValuesIn(kOtherSignalMoments)),
    [](const ::testing::TestParamInfo<std::tuple<OtherSignal, ExactPoint>>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// A handler on another thread that has begun to end the process, slowed down in removing a
// recorded file: the conversion that reaches its link and rename meanwhile makes no link,
// so that nothing is left once the process ends.
TEST(SignalOnAnotherThread, WhileItEndsTheProcessNoStepBegins) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    TempFolder folder;
    LayOut(folder.Path(), true, "<p>small</p>\r\n");
    const ChildResult run = RunProgram({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null",
                                        "-etrace=unlinkat,rename,renameat,renameat2",
                                        "-einject=unlinkat:delay_enter=500000",
                                        "-einject=rename,renameat,renameat2:delay_enter=1000000",
                                        "--", TAGSMITH_STEP_RACE_HELPER, folder.Path()});
    EXPECT_EQ(run.signal, SIGTERM) << "status " << run.exit_status << "\n" << run.errors;
    EXPECT_EQ(CheckFolder(folder.Path(), true, "<p>small</p>\r\n"), "");
    EXPECT_EQ(ReadFile(folder.Path() + "/index.pl"), kOldScript);
}

// A second signal while the first waits for the step's end: the process ends by the first,
// once the script is in place, and nothing is left behind.
TEST(SignalDuringAStep, SecondSignalWaitsWithTheFirst) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    TempFolder folder;
    LayOut(folder.Path(), true);
    const ChildResult run =
        RunProgram({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-etrace=linkat,renameat",
                    "-einject=linkat:signal=SIGTERM", "-einject=renameat:signal=SIGINT", "--",
                    ConverterProgram(), "--yes", folder.Path() + "/index.html"});
    EXPECT_EQ(run.signal, SIGTERM) << "status " << run.exit_status << "\n" << run.errors;
    EXPECT_EQ(CheckFolder(folder.Path(), true), "");
    EXPECT_TRUE(ReadFile(folder.Path() + "/index.pl") == NewScript())
        << "the new script is not in place";
}

#ifdef TAGSMITH_WINDOW_PATH
// The window converts the page named on its command line as it starts; a signal during
// that conversion may end the window, but leaves no stray file either.
struct WindowPoint {
    const char* name;
    Place place;
    const char* calls;
    const char* signal_name;
    int signal_number;
};

const WindowPoint kWindowPoints[] = {
    {"hidden_file_flushed", Place::Fuse, "fdatasync", "SIGTERM", SIGTERM},
    {"hidden_file_renamed", Place::Fuse, "rename,renameat,renameat2,linkat", "SIGHUP", SIGHUP},
    {"unnamed_file_linked", Place::Temporary, "linkat", "SIGINT", SIGINT},
};

void PrintTo(const WindowPoint& point, std::ostream* out) {
    *out << point.name;
}

class WindowSignal : public ::testing::TestWithParam<WindowPoint> {};

TEST_P(WindowSignal, DuringAConversionLeavesNothingBehind) {
    const WindowPoint& point = GetParam();
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    PlaceFolder folder(point.place);
    if (!folder.SkipReason().empty()) {
        GTEST_SKIP() << folder.SkipReason();
    }
    TempFolder home;
    LayOut(folder.Path(), false);  // no script: no question holds the conversion up
    ChildSetup setup;
    setup.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                         {"HOME", home.Path()},
                         {"XDG_CONFIG_HOME", home.Path()},
                         {"XDG_CACHE_HOME", home.Path()},
                         {"XDG_RUNTIME_DIR", home.Path()}};
    const ChildResult run =
        RunProgram(UnderStrace(point.calls, point.signal_name, ":when=1",
                               {TAGSMITH_WINDOW_PATH, folder.Path() + "/index.html"}),
                   setup);
    EXPECT_EQ(run.signal, point.signal_number) << "status " << run.exit_status << "\n"
                                               << run.errors;
    EXPECT_EQ(CheckFolder(folder.Path(), false), "");
}

INSTANTIATE_TEST_SUITE_P(Points, WindowSignal, ::testing::ValuesIn(kWindowPoints),
                         [](const ::testing::TestParamInfo<WindowPoint>& point) {
                             return std::string(point.param.name);
                         });
#endif

}  // namespace
}  // namespace tagsmith::reliability
