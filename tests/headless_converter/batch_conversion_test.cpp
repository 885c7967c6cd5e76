#include "batch_conversion.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "console_front_end.h"
#include "files.h"
#include "report_output.h"
#include "tagsmith/conversion_state.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::ReadFile;
using testing::TempFolder;

std::string PageLines(std::size_t from, std::size_t to) {
    std::string lines;
    for (std::size_t page = from; page < to; ++page) {
        lines += "page " + std::to_string(page) + "\n";
    }
    return lines;
}

bool SeveralCores() {
    cpu_set_t cores;
    return ::sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

// Once the pages go onto threads, the reports before one that takes long are passed on
// while it converts, in the pages' order, though they fill no run: a report waits for
// the pages after it only so long.
TEST(ConvertPages, ReportsBeforeASlowPageArePassedOnWhileItConverts) {
    if (!SeveralCores()) {
        GTEST_SKIP() << "on one core the pages go one after the other";
    }
    constexpr std::size_t kPages = 300;
    constexpr std::size_t kSlow = 200;  // well past where the pages go onto threads
    const TempFolder folder;
    const std::string log = folder / "log";
    std::FILE* errors = std::fopen(log.c_str(), "w+b");
    ASSERT_NE(errors, nullptr);
    std::atomic<bool> told_while_converting{false};
    const PageConversion convert = [&](std::size_t page, ReportOutput& lines) {
        if (page != kSlow) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (page == kSlow && std::chrono::steady_clock::now() < given_up) {
            if (ReadFile(log) == PageLines(0, kSlow)) {
                told_while_converting = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        lines.Write("page " + std::to_string(page) + "\n");
        return ConversionOutcome::Created;
    };
    ConversionState state;
    ConsoleFrontEnd console(state, ConsoleAnswers::Yes, nullptr, ReportOutput(errors),
                            ConsoleReport::OneLinePerPage);
    EXPECT_TRUE(ConvertPages(
        kPages, convert, [] { return false; }, console, errors));
    std::fclose(errors);
    EXPECT_TRUE(told_while_converting);
    EXPECT_EQ(ReadFile(log), PageLines(0, kPages));
}

}  // namespace
}  // namespace tagsmith
