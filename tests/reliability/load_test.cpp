// Many pages in one run and many runs at once: every script byte-exact, no descriptor
// left open, memory that does not grow with the number of pages. No timing is checked.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "files.h"
#include "page_table.h"
#include "recording_front_end.h"
#include "reference_script.h"
#include "snapshot.h"
#include "tagsmith/converter.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr int kPagesInOneRun = 1000;
constexpr int kRunsAtOnce = 20;
constexpr int kPagesPerParallelRun = 50;
// Peak memory of the long run may exceed the short run's by this much, no more.
constexpr long kRssMarginKib = 1024;

// Small pages of every shape; the long line of the table is left to the other tests.
std::string SmallPage(int index) {
    const auto& table = PageTable();
    const TablePage& shape = table[static_cast<std::size_t>(index) % table.size()];
    const std::string body = shape.bytes.size() > 1000 ? "<p>long</p>" : shape.bytes;
    return "<!-- page " + std::to_string(index) + " -->\r\n" + body;
}

// Lays out `count` pages in the folder and returns their paths.
std::vector<std::string> LayOutPages(const std::string& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/page" + std::to_string(i) + ".html");
        WriteFile(paths.back(), SmallPage(i));
    }
    return paths;
}

// The pages whose scripts are missing or differ from the page's expected script.
std::string WrongScripts(const std::string& folder, int count) {
    std::string wrong;
    for (int i = 0; i < count; ++i) {
        const std::string script = folder + "/page" + std::to_string(i) + ".pl";
        if (ReadFile(script) != testing::ReferenceScript(SmallPage(i))) {
            wrong += script + "\n";
        }
    }
    return wrong;
}

std::vector<std::string> ConverterArguments(const std::vector<std::string>& pages) {
    std::vector<std::string> arguments = {ConverterProgram(), "--yes"};
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    return arguments;
}

TEST(Load, ThousandPagesInOneRunWithFlatMemory) {
    TempFolder few;
    const ChildResult short_run = RunProgram(ConverterArguments(LayOutPages(few.Path(), 10)));
    ASSERT_TRUE(short_run.Exited(0)) << short_run.errors;

    TempFolder many;
    const ChildResult long_run =
        RunProgram(ConverterArguments(LayOutPages(many.Path(), kPagesInOneRun)));
    ASSERT_TRUE(long_run.Exited(0)) << long_run.errors.substr(0, 4000);
    EXPECT_EQ(WrongScripts(many.Path(), kPagesInOneRun), "");
    RecordProperty("peak_rss_kib_10_pages", std::to_string(short_run.peak_rss_kib));
    RecordProperty("peak_rss_kib_1000_pages", std::to_string(long_run.peak_rss_kib));
    // Under the sanitizer, peak memory also holds its records of every thread that has
    // ended, which grow with the number of pages on purpose.
    if (kSanitized) {
        GTEST_SKIP() << "peak memory is not compared under the sanitizers";
    }
    EXPECT_LE(long_run.peak_rss_kib, short_run.peak_rss_kib + kRssMarginKib)
        << "10 pages: " << short_run.peak_rss_kib << " KiB, " << kPagesInOneRun
        << " pages: " << long_run.peak_rss_kib << " KiB";
}

TEST(Load, TwentyRunsAtOnceOverSeparateFolders) {
    std::vector<TempFolder> folders(kRunsAtOnce);
    std::vector<RunningProgram> runs;
    for (const TempFolder& folder : folders) {
        runs.push_back(
            StartProgram(ConverterArguments(LayOutPages(folder.Path(), kPagesPerParallelRun))));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ChildResult run = FinishProgram(runs[i]);
        EXPECT_TRUE(run.Exited(0)) << "run " << i << ": " << run.errors.substr(0, 4000);
    }
    for (const TempFolder& folder : folders) {
        EXPECT_EQ(WrongScripts(folder.Path(), kPagesPerParallelRun), "");
    }
}

// Twenty runs at once on one page, with the script there before or not: the last rename
// wins, and every one of them leaves a whole script and no temporary file.
TEST(Load, TwentyRunsAtOnceOnTheSamePage) {
    std::string page;
    while (page.size() < 2 * 1024 * 1024) {  // long enough for the writes to overlap
        page += "<p class=\"row\">" + std::to_string(page.size()) + "</p>\r\n";
    }
    for (const bool script_there : {true, false}) {
        SCOPED_TRACE(script_there ? "script there before" : "no script before");
        TempFolder box;
        WriteFile(box / "page.html", page);
        if (script_there) {
            WriteFile(box / "page.pl", "# the old script\r\n");
        }
        std::vector<RunningProgram> runs;
        for (int i = 0; i < kRunsAtOnce; ++i) {
            runs.push_back(StartProgram({ConverterProgram(), "--yes", box / "page.html"}));
        }
        // Without a script at the check, no question is asked: the first run's script is
        // left to it, and a run that finds it only when linking its own ends in the report.
        int created = 0;
        for (const RunningProgram& run : runs) {
            const ChildResult result = FinishProgram(run);
            created += result.Exited(0) ? 1 : 0;
            if (script_there || !result.Exited(1)) {
                EXPECT_TRUE(result.Exited(0)) << result.errors;
            } else {
                EXPECT_EQ(CheckConverterReport(result, Report::UnableToOpen, box / "page.html"),
                          "");
            }
        }
        EXPECT_GE(created, 1);
        EXPECT_EQ(ReadFile(box / "page.pl"), testing::ReferenceScript(page));
        const Snapshot folder = TakeSnapshot(box.Path());
        EXPECT_EQ(folder.size(), 2u) << DescribeDifference({}, folder);
    }
}

// Conversions that end every way the engine can end, in one process.
std::vector<std::string> EveryEnding(const TempFolder& box, int pages) {
    std::vector<std::string> requests = LayOutPages(box.Path(), pages);
    requests.push_back(box / "missing.html");
    Must(::mkdir((box / "folder.html").c_str(), 0755), "mkdir");
    requests.push_back(box / "folder.html");
    WriteFile(box / "blocked.html", "x");
    Must(::mkdir((box / "blocked.pl").c_str(), 0755), "mkdir");
    requests.push_back(box / "blocked.html");
    WriteFile(box / "dangling.html", "x");
    Must(::symlink("nowhere", (box / "dangling.pl").c_str()), "symlink");
    requests.push_back(box / "dangling.html");
    Must(::symlink("/proc/self/mem", (box / "unreadable.html").c_str()), "symlink");
    requests.push_back(box / "unreadable.html");
    Must(::symlink("/dev/zero", (box / "device.html").c_str()), "symlink");
    requests.push_back(box / "device.html");
    requests.push_back(box / "page0.html");  // its script exists now: replaced
    return requests;
}

TEST(Load, EngineLoopLeavesNoDescriptorOpen) {
    TempFolder box;
    const std::vector<std::string> requests = EveryEnding(box, kPagesInOneRun);
    const int before = OpenDescriptorCount();
    int created = 0;
    for (int round = 0; round < 2; ++round) {  // the second round replaces every script
        for (const std::string& request : requests) {
            ConversionState state;
            testing::RecordingFrontEnd front_end(state);
            front_end.default_answer = true;
            created += Converter(state, front_end).RequestConversion(request) ==
                       ConversionOutcome::Created;
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(created, 2 * (kPagesInOneRun + 1));
    EXPECT_EQ(WrongScripts(box.Path(), kPagesInOneRun), "");
}

}  // namespace
}  // namespace tagsmith::reliability
