// The system calls a page costs when nothing goes wrong, as strace sees them: a run of two
// pages whose scripts exist, the second page's calls counted from its first mention to
// the end of the run. Each row is a call the second page makes no more than so often.

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "files.h"
#include "sanitized.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::TempFolder;
using testing::WriteFile;

std::string StraceSkipReason() {
    if (std::system("strace -qq -o /dev/null -e trace=none true >/dev/null 2>&1") != 0) {
        return "strace is missing or may not trace here (scripts/install-dependencies installs it)";
    }
    return {};
}

// The call a line of strace's shows being made ("1234  openat(..."), or nothing (a call
// resumed, a signal, the end).
std::string CallOf(const std::string& line) {
    std::size_t at = line.find_first_not_of("0123456789");
    at = at == std::string::npos ? at : line.find_first_not_of(' ', at);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", at);
    return end != std::string::npos && end > at && line[end] == '(' ? line.substr(at, end - at)
                                                                    : std::string();
}

// How often each call was made from the first call that names `from` (the program's own
// start names every page) on, every thread's.
std::map<std::string, int> CallsFrom(const std::string& trace_path, const std::string& from) {
    std::ifstream trace(trace_path);
    std::map<std::string, int> calls;
    bool counting = false;
    for (std::string line; std::getline(trace, line);) {
        counting = counting || (line.find(from) != std::string::npos &&
                                line.find("execve(") == std::string::npos);
        if (const std::string call = CallOf(line); counting && !call.empty()) {
            ++calls[call];
        }
    }
    return calls;
}

struct CallRow {
    const char* name;
    const char* call;
    int most;
};

void PrintTo(const CallRow& row, std::ostream* out) {
    *out << row.name;
}

const CallRow kCallRows[] = {
    // The converter's questions and the write's share the one status of the script.
    {"script_status_asked_once", "statx", 1},
    {"script_not_queried_again", "newfstatat", 4},  // the page found, open and read; the folder
    // The new script's owner and group are already the old one's here.
    {"same_owner_not_given_again", "fchown", 0},
    // Made with the old script's mode, which the umask leaves whole.
    {"mode_given_at_creation", "fchmod", 0},
    {"process_id_learnt_once", "getpid", 0},
    // The folder stays open from the first page: only the page and the new file are opened.
    {"folder_kept_open", "openat", 2},
    // The writer owns the old script, and its bits and flags let it write it.
    {"owners_write_permission_not_asked", "faccessat2", 0},
    // The step from the link to the rename holds no signal back: the handler defers one.
    {"no_signal_mask_changes", "rt_sigprocmask", 0},
};

class SecondPage : public ::testing::TestWithParam<CallRow> {};

TEST_P(SecondPage, MakesNoMoreCallsThanItNeeds) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    if (testing::kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime makes calls of its own, and its leak check "
                        "cannot run under strace";
    }
    const TempFolder folder;
    const TempFolder trace_folder;
    for (const char* name : {"a", "b"}) {
        WriteFile(folder / (std::string(name) + ".html"), "<p class=\"x\">a page</p>\r\n");
        WriteFile(folder / (std::string(name) + ".pl"), "old\r\n");
    }
    const std::string trace = trace_folder / "trace";
    const ChildResult run =
        RunProgram({"/usr/bin/strace", "-f", "-qq", "-o", trace, "--", ConverterProgram(), "--yes",
                    folder / "a.html", folder / "b.html"});
    ASSERT_TRUE(run.Exited(0)) << run.errors;
    const CallRow& row = GetParam();
    const auto calls = CallsFrom(trace, folder / "b.html");
    const auto made = calls.find(row.call);
    EXPECT_LE(made == calls.end() ? 0 : made->second, row.most) << row.call;
}

INSTANTIATE_TEST_SUITE_P(Calls, SecondPage, ::testing::ValuesIn(kCallRows),
                         [](const ::testing::TestParamInfo<CallRow>& row) {
                             return std::string(row.param.name);
                         });

// Where the pages after the first of a batch on tmpfs come in one run: their folder is
// synced once and their reports written together, and nothing waits on another thread.
const CallRow kRunRows[] = {
    {"folder_synced_once_a_run", "fsync", 1},
    // The two later scripts, and the run's reports in one write.
    {"reports_written_together", "write", 3},
    // No flush waits on tmpfs, and too few pages to share: none is handed to threads.
    {"no_threads_for_a_few_pages_where_no_flush_waits", "futex", 0},
};

std::string TmpfsSkipReason() {
    struct statfs status {};
    return ::statfs("/dev/shm", &status) == 0 && status.f_type == TMPFS_MAGIC
               ? std::string()
               : "no tmpfs at /dev/shm";
}

class LaterPages : public ::testing::TestWithParam<CallRow> {};

TEST_P(LaterPages, ComeInOneRun) {
    for (const std::string& reason : {StraceSkipReason(), TmpfsSkipReason()}) {
        if (!reason.empty()) {
            GTEST_SKIP() << reason;
        }
    }
    if (testing::kSanitized) {
        GTEST_SKIP() << "the sanitizers' runtime makes calls of its own";
    }
    const TempFolder folder("/dev/shm");
    const TempFolder trace_folder;
    std::vector<std::string> command = {
        "/usr/bin/strace",  "-f",   "-qq", "-o", trace_folder / "trace", "--",
        ConverterProgram(), "--yes"};
    for (const char* name : {"a", "b", "c"}) {
        WriteFile(folder / (std::string(name) + ".html"), "<p class=\"x\">a page</p>\r\n");
        WriteFile(folder / (std::string(name) + ".pl"), "old\r\n");
        command.push_back(folder / (std::string(name) + ".html"));
    }
    const ChildResult run = RunProgram(command);
    ASSERT_TRUE(run.Exited(0)) << run.errors;
    const CallRow& row = GetParam();
    const auto calls = CallsFrom(trace_folder / "trace", folder / "b.html");
    const auto made = calls.find(row.call);
    EXPECT_LE(made == calls.end() ? 0 : made->second, row.most) << row.call;
}

INSTANTIATE_TEST_SUITE_P(Calls, LaterPages, ::testing::ValuesIn(kRunRows),
                         [](const ::testing::TestParamInfo<CallRow>& row) {
                             return std::string(row.param.name);
                         });

// The position of the first of `lines` at or after `from` that holds each of `parts`, or
// npos.
std::size_t Find(const std::vector<std::string>& lines, std::size_t from,
                 std::initializer_list<std::string> parts) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (std::ranges::all_of(parts, [&](const std::string& part) {
                return lines[i].find(part) != std::string::npos;
            })) {
            return i;
        }
    }
    return std::string::npos;
}

// A page is told "Created" only after its folder was synced since its script's rename,
// whichever phase of the batch it came in: one after the other (tmpfs) or on threads
// once the flushes wait (the temporary folder, on a disk).
class CreatedAfterSync : public ::testing::TestWithParam<bool> {};

TEST_P(CreatedAfterSync, ForEveryPage) {
    if (const std::string reason = StraceSkipReason(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    if (testing::kSanitized) {
        GTEST_SKIP() << "the sanitizers' leak check cannot run under strace";
    }
    const bool on_tmpfs = GetParam();
    if (const std::string reason = TmpfsSkipReason(); on_tmpfs && !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const TempFolder folder = on_tmpfs ? TempFolder("/dev/shm") : TempFolder();
    const TempFolder trace_folder;
    std::vector<std::string> command = {"/usr/bin/strace",
                                        "-f",
                                        "-qq",
                                        "-s",
                                        "4096",
                                        "-e",
                                        "trace=renameat,renameat2,linkat,fsync,write",
                                        "-o",
                                        trace_folder / "trace",
                                        "--",
                                        ConverterProgram(),
                                        "--yes"};
    const std::vector<std::string> names = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"};
    for (const std::string& name : names) {
        WriteFile(folder / (name + ".html"), "<p>a page</p>\r\n");
        WriteFile(folder / (name + ".pl"), "old\r\n");
        command.push_back(folder / (name + ".html"));
    }
    const ChildResult run = RunProgram(command);
    ASSERT_TRUE(run.Exited(0)) << run.errors;
    std::ifstream trace(trace_folder / "trace");
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::size_t renamed = Find(lines, 0, {"rename", "\"" + name + ".pl\""});
        ASSERT_NE(renamed, std::string::npos);
        const std::size_t told = Find(lines, 0, {"write(2, ", "Created", name + ".pl"});
        ASSERT_NE(told, std::string::npos);
        const std::size_t synced = Find(lines, renamed, {"fsync("});
        EXPECT_LT(synced, told) << "told before its folder was synced";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, CreatedAfterSync, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& place) {
                             return std::string(place.param ? "tmpfs" : "temporary_folder");
                         });

}  // namespace
}  // namespace tagsmith::reliability
