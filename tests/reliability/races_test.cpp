// Files that change under a conversion: a script that appears after the check, and a
// page that is truncated, appended to, rewritten or replaced while it is read.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "files.h"
#include "fuse_folder.h"
#include "page_table.h"
#include "recording_front_end.h"
#include "reference_script.h"
#include "script_file.h"
#include "snapshot.h"
#include "tagsmith/converter.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<html>\r\n<p>\"new\"</p>\r\n</html>\r\n";
const std::string kTheirs = "# a script that someone else put here\r\n";

// No script was there when the engine looked, so nobody was asked; one that appears
// before the new one is linked in is someone else's and stays exactly as it is.
TEST(Races, ScriptThatAppearsAfterTheCheckIsLeftAsItIs) {
    InEachKindOfFolder([](const std::string& folder) {
        const std::string page = folder + "/index.html";
        const std::string script = folder + "/index.pl";
        WriteFile(page, kPage);

        ConversionState state;
        testing::RecordingFrontEnd ui(state);
        ui.on_processing = [&script] { WriteFile(script, kTheirs); };
        EXPECT_EQ(Converter(state, ui).RequestConversion(page), ConversionOutcome::WriteFailed);
        EXPECT_EQ(ui.events.back(), "red Unable to Open File: " + page);
        EXPECT_EQ(ReadFile(script), kTheirs);
        EXPECT_EQ(ReadFile(page), kPage);
        EXPECT_EQ(TakeSnapshot(folder).size(), 2u) << DescribeDifference({}, TakeSnapshot(folder));
    });
}

// The same when it appears while the new script is written, just before it is linked in.
TEST(Races, ScriptThatAppearsWhileWritingIsLeftAsItIs) {
    InEachKindOfFolder([](const std::string& folder) {
        const std::string script = folder + "/index.pl";
        WriteFile(folder + "/index.html", kPage);
        struct stat page {};
        Must(::stat((folder + "/index.html").c_str(), &page), "stat");

        {
            ScriptFile file;
            ASSERT_TRUE(
                file.Begin(script, {page.st_dev, page.st_ino}, false, ExistingScript::MustNotExist)
                    .Ok());
            const std::string bytes = "print \"new\";\r\n";
            const std::span<char> block = file.Exchange({}, 0);
            std::copy(bytes.begin(), bytes.end(), block.begin());
            file.Exchange(block, bytes.size());
            WriteFile(script, kTheirs);
            EXPECT_EQ(file.Commit().error, WriteError::ScriptAppeared);
        }
        EXPECT_EQ(ReadFile(script), kTheirs);
        EXPECT_EQ(TakeSnapshot(folder).size(), 2u) << DescribeDifference({}, TakeSnapshot(folder));
    });
}

struct PageChange {
    const char* name;
    std::function<void(const std::string& page)> change;
    bool read_whole;  // the open file is still read whole: the conversion succeeds
};

const PageChange kPageChanges[] = {
    {"truncated",
     [](const std::string& page) { Must(::truncate(page.c_str(), 1024 * 1024), "truncate"); },
     false},
    {"appended_to",
     [](const std::string& page) {
         const int fd = ::open(page.c_str(), O_WRONLY | O_APPEND);
         Must(fd < 0 ? -1 : 0, "open");
         Must(::write(fd, "<p>more</p>\r\n", 13) == 13 ? 0 : -1, "write");
         ::close(fd);
     },
     false},
    {"rewritten_in_place",  // the same size, other bytes
     [](const std::string& page) {
         const int fd = ::open(page.c_str(), O_WRONLY);
         Must(fd < 0 ? -1 : 0, "open");
         Must(::pwrite(fd, "<P>", 3, 0) == 3 ? 0 : -1, "pwrite");
         ::close(fd);
     },
     false},
    {"replaced_by_rename",  // as editors save: the file that was opened is read whole
     [](const std::string& page) {
         WriteFile(page + ".new", "<p>the next version</p>\r\n");
         Must(::rename((page + ".new").c_str(), page.c_str()), "rename");
     },
     true},
};

// Reads the program's standard error until `text` has come, and returns what came.
std::string ReadErrorsUntil(const RunningProgram& program, const std::string& text) {
    std::string errors;
    char block[4096];
    while (errors.find(text) == std::string::npos) {
        const ssize_t got = ::read(program.errors, block, sizeof block);
        if (got <= 0) {
            break;
        }
        errors.append(block, static_cast<std::size_t>(got));
    }
    return errors;
}

// Waits until the program has its new script open in `folder`: by then it has opened the
// page and taken its status, and reads it.
bool WaitForScriptOpen(pid_t pid, const std::string& folder, const std::string& page) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int attempt = 0; attempt < 50000; ++attempt) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind(folder + "/", 0) == 0 && target != page) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

TEST(Races, PageThatChangesWhileReadFailsAndKeepsTheOldScript) {
    // Far longer than the reader's blocks, so that it is still being read when it is changed.
    const std::string long_page = RowsPage(32 * 1024 * 1024);
    for (const PageChange& change : kPageChanges) {
        SCOPED_TRACE(change.name);
        TempFolder box;
        const std::string page = box / "index.html";
        const std::string script = box / "index.pl";
        WriteFile(page, long_page);
        WriteFile(script, kTheirs);

        // --verbose: the "Processing..." line tells when the page is being read.
        const RunningProgram program =
            StartProgram({ConverterProgram(), "--yes", "--verbose", page});
        std::string errors = ReadErrorsUntil(program, "Processing...");
        EXPECT_TRUE(WaitForScriptOpen(program.pid, box.Path(), page));
        change.change(page);
        ChildResult run = FinishProgram(program);
        run.errors = errors + run.errors;

        if (change.read_whole) {
            EXPECT_EQ(CheckConverterReport(run, Report::Created, script), "");
            EXPECT_TRUE(ReadFile(script) == testing::ReferenceScript(long_page));
        } else {
            EXPECT_EQ(CheckConverterReport(run, Report::UnableToOpen, page), "");
            EXPECT_NE(run.errors.find(page + ": changed while it was read\n"), std::string::npos)
                << run.errors;
            EXPECT_EQ(ReadFile(script), kTheirs);
        }
        EXPECT_EQ(TakeSnapshot(box.Path()).size(), 2u)
            << DescribeDifference({}, TakeSnapshot(box.Path()));
    }
}

// Waits until the program has the page open: by then it has taken its status, and reads it.
bool WaitForPageOpen(pid_t pid, const std::string& page) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int attempt = 0; attempt < 50000; ++attempt) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
            if (std::filesystem::read_symlink(entry.path(), error) == page && !error) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

// How many times a change is made again when the program had read the whole page before
// it: on a busy machine, under ThreadSanitizer, the change came after the last read once.
constexpr int kChangeAttempts = 5;

// The same changes while the script goes to standard output: nothing of it arrives there.
TEST(Races, PageThatChangesWhileSentToStandardOutputSendsNothing) {
    const std::string long_page = RowsPage(32 * 1024 * 1024);
    for (const PageChange& change : kPageChanges) {
        SCOPED_TRACE(change.name);
        TempFolder box;
        const std::string page = box / "index.html";
        ChildResult run;
        for (int attempt = 0; attempt < kChangeAttempts; ++attempt) {
            WriteFile(page, long_page);
            const RunningProgram program = StartProgram({ConverterProgram(), "--stdout", page});
            EXPECT_TRUE(WaitForPageOpen(program.pid, page));
            change.change(page);
            run = FinishProgram(program);
            // Read whole before the change: the page as it was, rightly sent; try again.
            const bool read_before =
                run.Exited(0) && run.output == testing::ReferenceScript(long_page);
            if (change.read_whole || !read_before) {
                break;
            }
        }

        if (change.read_whole) {
            EXPECT_TRUE(run.Exited(0)) << run.errors;
            EXPECT_TRUE(run.output == testing::ReferenceScript(long_page));
        } else {
            EXPECT_TRUE(run.Exited(1)) << run.errors;
            EXPECT_EQ(run.output.size(), 0u);
            EXPECT_NE(run.errors.find(page + ": changed while it was read\n"), std::string::npos)
                << run.errors;
        }
        EXPECT_EQ(TakeSnapshot(box.Path()).size(), 1u)
            << DescribeDifference({}, TakeSnapshot(box.Path()));
    }
}

}  // namespace
}  // namespace tagsmith::reliability
