// tagsmith-convert --watch as a real process on a real folder: saves of every kind, a page
// that goes and comes back, a failed regeneration, and the interrupt.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "reference_script.h"
#include "temp_folder.h"
#include "watch_command.h"

namespace tagsmith {
namespace {

using namespace std::chrono_literals;
using testing::ReadFile;
using testing::ReferenceScript;
using testing::TempFolder;
using testing::WriteFile;

// Long enough for a loaded machine; the watch itself answers within kQuietTime.
constexpr auto kPatience = 10s;
// How long a save is given to make a second, unwanted line.
constexpr auto kSilence = 4 * kQuietTime;

const std::string kRegenerated = "tagsmith-convert: regenerated index.pl";

// A running `tagsmith-convert --watch index.html` in `folder`, its standard error read line
// by line.
class WatchProcess {
public:
    explicit WatchProcess(const std::string& folder) {
        int pipe_ends[2];
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipe_ends[1], STDERR_FILENO);
            if (::chdir(folder.c_str()) == 0) {
                ::execl(TAGSMITH_CONVERT_PROGRAM, "tagsmith-convert", "--watch", "index.html",
                        static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(pipe_ends[1]);
        errors_ = pipe_ends[0];
    }
    ~WatchProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(errors_);
    }
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    // The next line within `patience`, or "(nothing)" when none came.
    std::string NextLine(std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{errors_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return "(nothing)";
            }
            char block[4096];
            const ssize_t got = ::read(errors_, block, sizeof block);
            if (got <= 0) {
                return "(nothing)";
            }
            buffer_.append(block, static_cast<std::size_t>(got));
        }
    }

    // Waits for the line that says the first conversion is done and the watch is on.
    void WaitUntilWatching() {
        for (std::string line; (line = NextLine(kPatience)) != "(nothing)";) {
            if (line.starts_with("tagsmith-convert: watching 1 page")) {
                return;
            }
        }
        FAIL() << "the watch never started";
    }

    // Sends `signal` and returns the exit status, or -1 when it did not exit in time.
    int Stop(int signal) {
        ::kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10'000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int errors_ = -1;
    std::string buffer_;
};

class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(page_, "<p class=\"first\">one</p>\r\n");
        watch_.emplace(folder_.Path());
        watch_->WaitUntilWatching();
        ASSERT_EQ(ReadFile(script_), ReferenceScript("<p class=\"first\">one</p>\r\n"));
    }

    // The save gives exactly one regeneration, and the script is the new page's.
    void ExpectOneRegeneration(const std::string& page) {
        EXPECT_EQ(watch_->NextLine(kPatience), kRegenerated);
        EXPECT_EQ(watch_->NextLine(kSilence), "(nothing)");
        EXPECT_EQ(ReadFile(script_), ReferenceScript(page));
    }

    TempFolder folder_;
    std::string page_ = folder_ / "index.html";
    std::string script_ = folder_ / "index.pl";
    std::optional<WatchProcess> watch_;
};

TEST_F(WatchTest, EachWayOfSavingGivesOneRegeneration) {
    struct Save {
        const char* way;
        std::function<void(const std::string& page, const std::string& text)> save;
    };
    const std::vector<Save> saves = {
        {"in place",
         [](const std::string& page, const std::string& text) { WriteFile(page, text); }},
        {"new file renamed over the page",
         [](const std::string& page, const std::string& text) {
             WriteFile(page + ".swp", text);
             std::filesystem::rename(page + ".swp", page);
         }},
        {"a burst of writes, one line each",
         [](const std::string& page, const std::string& text) {
             std::FILE* file = std::fopen(page.c_str(), "wb");
             for (const char c : text) {
                 std::fputc(c, file);
                 std::fflush(file);
                 if (c == '\n') {
                     ::usleep(20'000);
                 }
             }
             std::fclose(file);
         }},
    };
    int round = 0;
    for (const Save& save : saves) {
        SCOPED_TRACE(save.way);
        std::string text = "<p>\"" + std::to_string(++round) + "\"</p>\r\n";
        for (int line = 0; line < 10; ++line) {
            text += "line " + std::to_string(line) + "\r\n";
        }
        save.save(page_, text);
        ExpectOneRegeneration(text);
    }
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST_F(WatchTest, PageThatGoesIsReportedOnceAndConvertedWhenItComesBack) {
    std::filesystem::remove(page_);
    EXPECT_EQ(watch_->NextLine(kPatience),
              "tagsmith-convert: index.html is gone; it is converted again when it comes back");
    WriteFile(folder_ / "other.html", "not watched\r\n");
    EXPECT_EQ(watch_->NextLine(kSilence), "(nothing)");
    WriteFile(page_, "back\r\n");
    ExpectOneRegeneration("back\r\n");
}

TEST_F(WatchTest, FailedRegenerationIsReportedAndTheWatchGoesOn) {
    // A folder where the script would go: the engine cannot replace it.
    std::filesystem::remove(script_);
    std::filesystem::create_directory(script_);
    WriteFile(page_, "second\r\n");
    EXPECT_EQ(watch_->NextLine(kPatience),
              "tagsmith-convert: ERROR: Unable to Open File: index.html");
    EXPECT_EQ(watch_->NextLine(kPatience), "tagsmith-convert: index.pl: Is a directory");
    std::filesystem::remove(script_);
    WriteFile(page_, "third\r\n");
    ExpectOneRegeneration("third\r\n");
}

TEST_F(WatchTest, InterruptEndsWithStatusZeroAndLeavesOneWholeScript) {
    // A page big enough that the interrupt comes about when its conversion begins: the
    // script is then the old one or the new one, whole, and nothing else is left.
    std::string big;
    for (int line = 0; line < 400'000; ++line) {
        big += "<p class=\"row\">a line of a big page, number " + std::to_string(line) + "</p>\r\n";
    }
    WriteFile(page_, big);
    std::this_thread::sleep_for(kQuietTime + 20ms);
    EXPECT_EQ(watch_->Stop(SIGINT), 0);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
    const std::string script = ReadFile(script_);
    EXPECT_TRUE(script == ReferenceScript(big) ||
                script == ReferenceScript("<p class=\"first\">one</p>\r\n"))
        << "a script of " << script.size() << " bytes";
}

TEST(WatchStart, TerminationEndsTheWatchWithStatusZero) {
    TempFolder folder;
    WriteFile(folder / "index.html", "page\r\n");
    WatchProcess watch(folder.Path());
    watch.WaitUntilWatching();
    EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace tagsmith
