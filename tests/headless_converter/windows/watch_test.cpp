// tagsmith-convert.exe --watch as a real process on a real folder: saves in place and by a
// new file renamed over the page, a page that goes and comes back, its folder removed or
// moved away and made anew, more folders than one wait takes, Ctrl-C and a closed console.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "started_program.h"
#include "temp_folder.h"
#include "watch_command.h"
#include "windows/wide_text.h"

namespace tagsmith {
namespace {

using namespace std::chrono_literals;
using testing::FormatScript;
using testing::ReadFile;
using testing::StartedProgram;
using testing::TempFolder;
using testing::WriteFile;

// Long enough for a loaded machine; the watch itself answers within kQuietTime.
constexpr auto kPatience = 10s;
// How long a save is given to make a second, unwanted line.
constexpr auto kSilence = 4 * kQuietTime;

const std::string kWatching = "tagsmith-convert: watching 1 page; Ctrl-C ends\n";
const std::string kRegenerated = "tagsmith-convert: regenerated index.pl\n";

std::size_t Count(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// Waits until the program's report holds `line` `count` times.
bool ShowsWithin(const StartedProgram& program, const std::string& line, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (Count(program.Log(), line) < count) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class WatchTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string page = folder / "index.html";
    std::string script = folder / "index.pl";
};

TEST_F(WatchTest, EachWayOfSavingGivesOneRegeneration) {
    struct Save {
        const char* shape;
        void (*save)(const std::string& page, const std::string& bytes);
    };
    const Save saves[] = {
        {"in_place",
         [](const std::string& path, const std::string& bytes) { WriteFile(path, bytes); }},
        {"renamed_over",
         [](const std::string& path, const std::string& bytes) {
             WriteFile(path + ".new", bytes);
             ::MoveFileExW(Widen(path + ".new").c_str(), Widen(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING);
         }},
    };
    WriteFile(page, "first");
    const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, folder.Path(), {"--watch", "index.html"});
    ASSERT_TRUE(ShowsWithin(watch, kWatching, 1)) << watch.Log();
    EXPECT_EQ(ReadFile(script), FormatScript("first"));
    std::size_t regenerations = 0;
    for (const Save& s : saves) {
        const std::string bytes = std::string("<p>") + s.shape + "</p>\r\n";
        s.save(page, bytes);
        ASSERT_TRUE(ShowsWithin(watch, kRegenerated, ++regenerations)) << s.shape << watch.Log();
        EXPECT_EQ(ReadFile(script), FormatScript(bytes)) << s.shape;
        std::this_thread::sleep_for(kSilence);
        EXPECT_EQ(Count(watch.Log(), kRegenerated), regenerations) << s.shape << watch.Log();
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST_F(WatchTest, PageThatGoesIsReportedOnceAndConvertedWhenItComesBack) {
    WriteFile(page, "first");
    const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, folder.Path(), {"--watch", "index.html"});
    ASSERT_TRUE(ShowsWithin(watch, kWatching, 1)) << watch.Log();
    ::DeleteFileW(Widen(page).c_str());
    const std::string gone =
        "tagsmith-convert: index.html is gone; it is converted again when it comes back\n";
    ASSERT_TRUE(ShowsWithin(watch, gone, 1)) << watch.Log();
    WriteFile(page, "back");
    ASSERT_TRUE(ShowsWithin(watch, kRegenerated, 1)) << watch.Log();
    EXPECT_EQ(ReadFile(script), FormatScript("back"));
    EXPECT_EQ(Count(watch.Log(), gone), 1U);
}

// The page's folder goes (a site swapped for a new copy): the watch follows the folder's
// name, not the folder it watched, and converts the page of the new one.
TEST_F(WatchTest, FolderThatGoesIsFollowedWhenItIsMadeAnew) {
    struct Way {
        const char* shape;
        void (*away)(const std::string& site);
    };
    const Way ways[] = {
        {"removed",
         [](const std::string& site) {
             ::DeleteFileW(Widen(site + "\\index.html").c_str());
             ::DeleteFileW(Widen(site + "\\index.pl").c_str());
             ::RemoveDirectoryW(Widen(site).c_str());
         }},
        {"moved_away",
         [](const std::string& site) {
             ::MoveFileW(Widen(site).c_str(), Widen(site + ".old").c_str());
         }},
    };
    const std::string gone =
        "tagsmith-convert: site\\index.html is gone; it is converted again when it comes back\n";
    const std::string regenerated = "tagsmith-convert: regenerated site\\index.pl\n";
    for (const Way& w : ways) {
        SCOPED_TRACE(w.shape);
        const TempFolder root;
        const std::string site = root / "site";
        ::CreateDirectoryW(Widen(site).c_str(), nullptr);
        WriteFile(site + "\\index.html", "first");
        const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, root.Path(),
                                   {"--watch", "site\\index.html"});
        ASSERT_TRUE(ShowsWithin(watch, kWatching, 1)) << watch.Log();
        w.away(site);
        ASSERT_TRUE(ShowsWithin(watch, gone, 1)) << watch.Log();
        ::CreateDirectoryW(Widen(site).c_str(), nullptr);
        WriteFile(site + "\\index.html", "anew");
        ASSERT_TRUE(ShowsWithin(watch, regenerated, 1)) << watch.Log();
        EXPECT_EQ(ReadFile(site + "\\index.pl"), FormatScript("anew"));
    }
}

// One wait of the system takes 64 handles: the interrupt's and 63 folders. The folder past
// them is refused with that reason, and the watch does not start.
TEST_F(WatchTest, FoldersPastTheLimitAreRefusedWithTheReason) {
    constexpr int kFolders = 70;
    std::vector<std::string> arguments{"--watch"};
    for (int i = 0; i < kFolders; ++i) {
        const std::string name = "p" + std::to_string(i);
        ::CreateDirectoryW(Widen(folder / name).c_str(), nullptr);
        WriteFile(folder / (name + "\\index.html"), "page");
        arguments.push_back(name + "\\index.html");
    }
    const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, folder.Path(), arguments);
    EXPECT_EQ(watch.Wait(static_cast<DWORD>(kPatience / 1ms)), 1U) << watch.Log();
    // The run's folder and p0 to p61 are watched: 63.
    EXPECT_NE(watch.Log().find("tagsmith-convert: cannot watch the folder p62: the limit of 63 "
                               "watched folders is reached (one wait of the system takes no "
                               "more)\n"),
              std::string::npos)
        << watch.Log();
    EXPECT_EQ(watch.Log().find("watching"), std::string::npos) << watch.Log();
}

TEST_F(WatchTest, InterruptEndsWithStatusZeroAndLeavesOneWholeScript) {
    WriteFile(page, "first");
    const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, folder.Path(), {"--watch", "index.html"});
    ASSERT_TRUE(ShowsWithin(watch, kWatching, 1)) << watch.Log();
    if (!watch.Interrupt()) {
        GTEST_SKIP() << "the program has no console to send Ctrl-C through (error "
                     << ::GetLastError() << ")";
    }
    EXPECT_EQ(watch.Wait(static_cast<DWORD>(kPatience / 1ms)), 0U) << watch.Log();
    EXPECT_EQ(ReadFile(script), FormatScript("first"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

// A closed console, a log-off or a shutdown ends the watch, by the status of an ended
// console program, and leaves the whole script and no hidden file.
TEST_F(WatchTest, ClosedConsoleLogOffOrShutdownEndsTheWatch) {
    struct Event {
        const char* shape;
        DWORD event;
    };
    const Event events[] = {
        {"close", CTRL_CLOSE_EVENT},
        {"logoff", CTRL_LOGOFF_EVENT},
        {"shutdown", CTRL_SHUTDOWN_EVENT},
    };
    for (const Event& e : events) {
        WriteFile(page, e.shape);
        const StartedProgram watch(TAGSMITH_CONVERT_PROGRAM, folder.Path(),
                                   {"--watch", "index.html"});
        ASSERT_TRUE(ShowsWithin(watch, kWatching, 1)) << e.shape << watch.Log();
        ASSERT_TRUE(watch.RaiseConsoleEvent(e.event)) << e.shape << " " << ::GetLastError();
        EXPECT_EQ(watch.Wait(static_cast<DWORD>(kPatience / 1ms)),
                  static_cast<DWORD>(STATUS_CONTROL_C_EXIT))
            << e.shape << watch.Log();
        EXPECT_EQ(ReadFile(script), FormatScript(e.shape)) << e.shape;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"})) << e.shape;
    }
}

}  // namespace
}  // namespace tagsmith
