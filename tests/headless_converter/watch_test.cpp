// tagsmith-convert --watch as a real process on real folders: saves of every kind, a page
// that goes and comes back, a failed regeneration, real signals at each stage, folders
// removed, moved and made anew, links, names with control characters, and the system's
// inotify limits lowered for real in a user namespace.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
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

// Writes `text` to the file at `path`: false when it cannot.
bool WriteSetting(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// In a freshly forked child: enters a user namespace of its own, mapped to the same user,
// and lowers the inotify limit `setting` there to 0; the rest of the system keeps its own.
bool LowerInotifyLimit(const std::string& setting) {
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    return ::unshare(CLONE_NEWUSER) == 0 && WriteSetting("/proc/self/setgroups", "deny") &&
           WriteSetting("/proc/self/uid_map", uid + " " + uid + " 1") &&
           WriteSetting("/proc/self/gid_map", gid + " " + gid + " 1") && WriteSetting(setting, "0");
}

// Why the limits cannot be lowered here, or nothing when they can.
std::string LimitsCannotBeLowered() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(LowerInotifyLimit("/proc/sys/user/max_inotify_watches") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? ""
               : "no user namespace of our own, or its inotify limits cannot be set";
}

// A running `tagsmith-convert --watch FILE...` in `folder`, its standard error read line by
// line; `in_child` prepares the process just before it starts the program.
class WatchProcess {
public:
    explicit WatchProcess(const std::string& folder,
                          const std::vector<std::string>& files = {"index.html"},
                          const std::function<void()>& in_child = {}) {
        int pipe_ends[2];
        if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
        std::vector<std::string> arguments = {"tagsmith-convert", "--watch", "--"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipe_ends[1], STDERR_FILENO);
            if (in_child) {
                in_child();
            }
            if (::chdir(folder.c_str()) == 0) {
                ::execv(TAGSMITH_CONVERT_PROGRAM, argv.data());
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
            if (left.count() <= 0 || !ReadSome(left)) {
                return "(nothing)";
            }
        }
    }

    // The next `count` lines, each within kPatience; fewer, the last "(nothing)", where
    // one does not come.
    std::vector<std::string> NextLines(std::size_t count) {
        std::vector<std::string> lines;
        while (lines.size() < count) {
            lines.push_back(NextLine(kPatience));
            if (lines.back() == "(nothing)") {
                break;
            }
        }
        return lines;
    }

    // Waits for the line that says the first conversion is done and the watch is on.
    void WaitUntilWatching() {
        for (std::string line; (line = NextLine(kPatience)) != "(nothing)";) {
            if (line.starts_with("tagsmith-convert: watching ")) {
                return;
            }
        }
        FAIL() << "the watch never started";
    }

    // Sends `signal` and tells how the process ended: "exit N", "signal N", or "running"
    // when it did not end in time. What it writes meanwhile is kept for NextLine.
    std::string Stop(int signal) {
        Send(signal);
        return WaitForEnd(kPatience);
    }

    // Only to the watch, and only while it runs: kill(-1) would reach every process.
    void Send(int signal) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
        }
    }

    // How the process ended within `patience`, as Stop tells it.
    std::string WaitForEnd(std::chrono::milliseconds patience) {
        if (pid_ <= 0) {
            return "ended before";
        }
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                while (ReadSome(0ms)) {
                }
                return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status));
            }
            ReadSome(10ms);
        }
        return "running";
    }

private:
    // Reads what the process wrote within `patience`: false when nothing came.
    bool ReadSome(std::chrono::milliseconds patience) {
        pollfd ready{errors_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(patience.count())) <= 0) {
            return false;
        }
        char block[4096];
        const ssize_t got = ::read(errors_, block, sizeof block);
        if (got <= 0) {
            return false;
        }
        buffer_.append(block, static_cast<std::size_t>(got));
        return true;
    }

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

// Whoever may write in the site's folder can put a link at the script's name; the watch,
// which asks nothing, never follows a link that its first conversion did not find there.
TEST_F(WatchTest, LinkPutAtTheScriptsNameLaterIsNotFollowed) {
    TempFolder elsewhere;
    const std::string victim = elsewhere / "bashrc";
    const struct {
        const char* shape;
        std::string target;
    } links[] = {{"absolute", victim},
                 {"relative",
                  "../" + std::filesystem::path(elsewhere.Path()).filename().string() + "/bashrc"}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.shape);
        WriteFile(victim, "export PATH\n");
        std::filesystem::remove(script_);
        ASSERT_EQ(::symlink(link.target.c_str(), script_.c_str()), 0);
        WriteFile(page_, "second\r\n");
        EXPECT_EQ(watch_->NextLine(kPatience),
                  "tagsmith-convert: ERROR: Unable to Open File: index.html");
        EXPECT_TRUE(
            watch_->NextLine(kPatience).starts_with("tagsmith-convert: index.pl: is a link"));
        EXPECT_EQ(ReadFile(victim), "export PATH\n");
        EXPECT_TRUE(std::filesystem::is_symlink(script_));
    }
    std::filesystem::remove(script_);
    WriteFile(page_, "third\r\n");
    ExpectOneRegeneration("third\r\n");
}

// How each request to end is meant to end the watch: Ctrl-C as a success, the others by
// their signal, as they end any other run.
struct EndRequest {
    const char* name;
    int signal;
    const char* ending;
};

const EndRequest kEndRequests[] = {
    {"interrupt", SIGINT, "exit 0"},
    {"terminate", SIGTERM, "signal 15"},
    {"hangup", SIGHUP, "signal 1"},
    {"quit", SIGQUIT, "signal 3"},
};

TEST_F(WatchTest, EndRequestDuringARegenerationLeavesOneWholeScript) {
    // A page big enough that the request comes about when its conversion begins: the
    // script is then the old one or the new one, whole, and nothing else is left.
    std::string big;
    for (int line = 0; line < 400'000; ++line) {
        big += "<p class=\"row\">a line of a big page, number " + std::to_string(line) + "</p>\r\n";
    }
    for (const EndRequest& request : {kEndRequests[0], kEndRequests[1]}) {
        SCOPED_TRACE(request.name);
        if (!watch_) {
            watch_.emplace(folder_.Path());
            watch_->WaitUntilWatching();
        }
        WriteFile(page_, big);
        std::this_thread::sleep_for(kQuietTime + 20ms);
        EXPECT_EQ(watch_->Stop(request.signal), request.ending);
        EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
        const std::string script = ReadFile(script_);
        EXPECT_TRUE(script == ReferenceScript(big) ||
                    script == ReferenceScript("<p class=\"first\">one</p>\r\n"))
            << "a script of " << script.size() << " bytes";
        watch_.reset();
    }
}

TEST(WatchSignals, EachEndRequestEndsTheWatchAsItEndsAnyRun) {
    for (const EndRequest& request : kEndRequests) {
        SCOPED_TRACE(request.name);
        TempFolder folder;
        WriteFile(folder / "index.html", "page\r\n");
        WatchProcess watch(folder.Path());
        watch.WaitUntilWatching();
        EXPECT_EQ(watch.Stop(request.signal), request.ending);
    }
}

// Under nohup the hangup is ignored: the watch goes on, and Ctrl-C still ends it.
TEST(WatchSignals, IgnoredHangupLeavesTheWatchRunning) {
    TempFolder folder;
    WriteFile(folder / "index.html", "page\r\n");
    WatchProcess watch(folder.Path(), {"index.html"}, [] { ::signal(SIGHUP, SIG_IGN); });
    watch.WaitUntilWatching();
    watch.Send(SIGHUP);
    EXPECT_EQ(watch.WaitForEnd(kSilence), "running");
    WriteFile(folder / "index.html", "again\r\n");
    EXPECT_EQ(watch.NextLine(kPatience), kRegenerated);
    EXPECT_EQ(watch.Stop(SIGINT), "exit 0");
}

// Many pages converted one by one, in the first pass (over scripts they had) or after a
// burst of saves: a request to end is heard after the page at hand, not after the last.
TEST(WatchSignals, EndRequestAmidManyConversionsEndsThemAfterThePageAtHand) {
    constexpr int kPages = 5000;
    struct Stage {
        const char* name;
        bool burst;           // all pages saved once the watch is on
        const char* started;  // the line that tells the conversions have begun
    };
    const Stage stages[] = {
        {"first pass", false, "tagsmith-convert: Created PERL File: "},
        {"burst of saves", true, "tagsmith-convert: regenerated "},
    };
    const auto name_of = [](int page) { return "p" + std::to_string(page); };
    for (const Stage& stage : stages) {
        for (const EndRequest& request : {kEndRequests[0], kEndRequests[1]}) {
            SCOPED_TRACE(std::string(stage.name) + "/" + request.name);
            TempFolder folder;
            std::vector<std::string> pages;
            for (int page = 0; page < kPages; ++page) {
                WriteFile(folder / (name_of(page) + ".html"), name_of(page) + "\r\n");
                WriteFile(folder / (name_of(page) + ".pl"), "old");
                pages.push_back(name_of(page) + ".html");
            }
            WatchProcess watch(folder.Path(), pages);
            const auto text_of = [&](int page) {
                return (stage.burst ? "saved " : "") + name_of(page) + "\r\n";
            };
            if (stage.burst) {
                watch.WaitUntilWatching();
                for (int page = 0; page < kPages; ++page) {
                    WriteFile(folder / (name_of(page) + ".html"), text_of(page));
                }
            }
            for (std::string line; (line = watch.NextLine(kPatience)) != "(nothing)";) {
                if (line.starts_with(stage.started)) {
                    break;
                }
            }
            EXPECT_EQ(watch.Stop(request.signal), request.ending);
            int converted = 0;
            for (int page = 0; page < kPages; ++page) {
                const std::string script = ReadFile(folder / (name_of(page) + ".pl"));
                if (script == ReferenceScript(text_of(page))) {
                    ++converted;
                } else if (stage.burst) {
                    EXPECT_EQ(script, ReferenceScript(name_of(page) + "\r\n")) << page;
                } else {
                    EXPECT_EQ(script, "old") << page;
                }
            }
            EXPECT_GE(converted, 1);
            EXPECT_LT(converted, kPages / 2) << "the conversions ran on after the request";
            EXPECT_EQ(folder.Names().size(), 2u * kPages);
        }
    }
}

// A burst of saves (a checkout, a site generator) is regenerated as one batch: every page
// gets its new script and one report, in the order the pages were given, and a page that
// fails or is gone in the middle is told in its place while the others are converted.
TEST(WatchBursts, BurstIsRegeneratedWholeInThePagesOrder) {
    constexpr int kPages = 300;
    constexpr int kMiddle = kPages / 2;
    const auto name_of = [](int page) { return "p" + std::to_string(page); };
    struct Case {
        const char* shape;
        std::function<void(const TempFolder&, const std::string& name)> spoil;  // the middle
        std::vector<std::string> middle_lines;                                  // its report
        bool middle_saved;  // its page is saved with the others
    };
    const std::string middle = name_of(kMiddle);
    const Case cases[] = {
        {"every page saved", {}, {"tagsmith-convert: regenerated " + middle + ".pl"}, true},
        {"script of the middle page a folder",
         [](const TempFolder& f, const std::string& name) {
             std::filesystem::remove(f / (name + ".pl"));
             std::filesystem::create_directory(f / (name + ".pl"));
         },
         {"tagsmith-convert: ERROR: Unable to Open File: " + middle + ".html",
          "tagsmith-convert: " + middle + ".pl: Is a directory"},
         true},
        {"middle page removed",
         [](const TempFolder& f, const std::string& name) {
             std::filesystem::remove(f / (name + ".html"));
         },
         {"tagsmith-convert: " + middle +
          ".html is gone; it is converted again when it comes "
          "back"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        std::vector<std::string> pages;
        for (int page = 0; page < kPages; ++page) {
            pages.push_back(name_of(page) + ".html");
            WriteFile(folder / pages.back(), name_of(page) + "\r\n");
        }
        WatchProcess watch(folder.Path(), pages);
        watch.WaitUntilWatching();
        std::vector<std::string> expected;
        for (int page = 0; page < kPages; ++page) {
            if (page == kMiddle && c.spoil) {
                c.spoil(folder, name_of(page));
            }
            if (page != kMiddle || c.middle_saved) {
                WriteFile(folder / pages[page], "<p>\"saved\"</p>\r\n" + name_of(page) + "\r\n");
            }
            if (page == kMiddle) {
                expected.insert(expected.end(), c.middle_lines.begin(), c.middle_lines.end());
            } else {
                expected.push_back("tagsmith-convert: regenerated " + name_of(page) + ".pl");
            }
        }
        EXPECT_EQ(watch.NextLines(expected.size()), expected);
        EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
        for (int page = 0; page < kPages; ++page) {
            if (page != kMiddle) {
                EXPECT_EQ(ReadFile(folder / (name_of(page) + ".pl")),
                          ReferenceScript("<p>\"saved\"</p>\r\n" + name_of(page) + "\r\n"))
                    << page;
            }
        }
        EXPECT_EQ(folder.Names().size(), 2u * kPages - (c.middle_saved ? 0 : 1))
            << "a hidden file is left";
    }
}

// The first pass over many pages converts several at once too, yet tells each page whole,
// every step of it, in the order the pages were given, a failing one in its place.
TEST(WatchBursts, FirstPassTellsEachPageWholeInThePagesOrder) {
    constexpr int kPages = 300;
    constexpr int kMiddle = kPages / 2;
    TempFolder folder;
    std::vector<std::string> pages;
    std::vector<std::string> expected;
    for (int page = 0; page < kPages; ++page) {
        const std::string name = "p" + std::to_string(page);
        pages.push_back(name + ".html");
        WriteFile(folder / pages.back(), name + "\r\n");
        const std::string line = "tagsmith-convert: ";
        if (page == kMiddle) {
            std::filesystem::create_directory(folder / (name + ".pl"));
            expected.insert(expected.end(), {line + "Validating...", line + "Processing...",
                                             line + "ERROR: Unable to Open File: " + name + ".html",
                                             line + name + ".pl: Is a directory"});
        } else {
            WriteFile(folder / (name + ".pl"), "old");
            expected.insert(expected.end(),
                            {line + "Validating...", line + "replacing " + name + ".pl",
                             line + "Processing...", line + "Created PERL File: " + name + ".pl"});
        }
    }
    expected.push_back("tagsmith-convert: watching 300 pages; Ctrl-C ends");
    WatchProcess watch(folder.Path(), pages);
    EXPECT_EQ(watch.NextLines(expected.size()), expected);
    for (int page = 0; page < kPages; ++page) {
        const std::string name = "p" + std::to_string(page);
        if (page != kMiddle) {
            EXPECT_EQ(ReadFile(folder / (name + ".pl")), ReferenceScript(name + "\r\n")) << page;
        }
    }
    EXPECT_EQ(folder.Names().size(), 2u * kPages) << "a hidden file is left";
}

// Thousands of pages in one folder: the changes made by writing their scripts are more
// than the system counts, and once it has lost count only the pages that differ from
// their conversion are converted again; then one save gives one regeneration.
TEST(WatchPages, ManyPagesInOneFolderAreConvertedOnceEach) {
    constexpr int kPages = 5000;
    TempFolder folder;
    std::vector<std::string> pages;
    for (int page = 0; page < kPages; ++page) {
        const std::string name = "p" + std::to_string(page);
        pages.push_back(name + ".html");
        WriteFile(folder / pages.back(), name + "\r\n");
        WriteFile(folder / (name + ".pl"), "old");  // replaced: more changes than created
    }
    WatchProcess watch(folder.Path(), pages);
    watch.WaitUntilWatching();
    EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
    WriteFile(folder / "p7.html", "saved\r\n");
    EXPECT_EQ(watch.NextLine(kPatience), "tagsmith-convert: regenerated p7.pl");
    EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
    EXPECT_EQ(ReadFile(folder / "p7.pl"), ReferenceScript("saved\r\n"));
}

// The page's folder, or one above it, removed or moved away and then made anew: the watch
// reports the page gone, follows the nearest folder that is left, and watches the new
// folder once it is back; the old one, moved elsewhere, is no longer watched.
TEST(WatchFolders, FolderMadeAnewIsWatchedAgain) {
    namespace fs = std::filesystem;
    struct Case {
        const char* shape;
        const char* page;  // relative to the test's folder
        std::function<void(const TempFolder&)> take_away;
        std::function<void(const TempFolder&)> make_anew;
        const char* old_page;  // where the old folder's page now is, if anywhere
    };
    const Case cases[] = {
        {"removed/made again", "site/index.html",
         [](const TempFolder& f) { fs::remove_all(f / "site"); },
         [](const TempFolder& f) { fs::create_directory(f / "site"); }, nullptr},
        {"moved away/made again", "site/index.html",
         [](const TempFolder& f) { fs::rename(f / "site", f / "site.old"); },
         [](const TempFolder& f) { fs::create_directory(f / "site"); }, "site.old/index.html"},
        {"two deep removed/made again", "top/site/index.html",
         [](const TempFolder& f) { fs::remove_all(f / "top"); },
         [](const TempFolder& f) { fs::create_directories(f / "top/site"); }, nullptr},
        {"folder above moved away/made again", "top/site/index.html",
         [](const TempFolder& f) { fs::rename(f / "top", f / "top.old"); },
         [](const TempFolder& f) { fs::create_directories(f / "top/site"); },
         "top.old/site/index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        const std::string page = folder / c.page;
        const std::string script = page.substr(0, page.size() - 5) + ".pl";
        fs::create_directories(fs::path(page).parent_path());
        WriteFile(page, "first\r\n");
        WatchProcess watch(folder.Path(), {c.page});
        watch.WaitUntilWatching();
        c.take_away(folder);
        EXPECT_EQ(watch.NextLine(kPatience),
                  "tagsmith-convert: " + std::string(c.page) +
                      " is gone; it is converted again when it comes back");
        c.make_anew(folder);
        EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
        const std::string regenerated =
            "tagsmith-convert: regenerated " +
            std::string(c.page).replace(std::string(c.page).size() - 5, 5, ".pl");
        for (const char* text : {"second\r\n", "third\r\n"}) {
            WriteFile(page, text);
            EXPECT_EQ(watch.NextLine(kPatience), regenerated);
            EXPECT_EQ(ReadFile(script), ReferenceScript(text));
        }
        if (c.old_page != nullptr) {
            WriteFile(folder / c.old_page, "elsewhere\r\n");
            EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
        }
    }
}

// A page whose name is a link: saving where it really lives regenerates it, and when the
// link is pointed elsewhere the watch follows it there.
TEST(WatchFolders, LinkedPageIsWatchedWhereItLives) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "site");
    std::filesystem::create_directory(folder / "real");
    WriteFile(folder / "real/index.html", "first\r\n");
    WriteFile(folder / "real/other.html", "other\r\n");
    ASSERT_EQ(::symlink("../real/index.html", (folder / "site/index.html").c_str()), 0);
    WatchProcess watch(folder.Path(), {"site/index.html"});
    watch.WaitUntilWatching();
    const std::string regenerated = "tagsmith-convert: regenerated site/index.pl";
    const auto expect_script = [&](const std::string& text) {
        EXPECT_EQ(watch.NextLine(kPatience), regenerated);
        EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
        EXPECT_EQ(ReadFile(folder / "site/index.pl"), ReferenceScript(text));
    };
    {
        SCOPED_TRACE("target saved in place");
        WriteFile(folder / "real/index.html", "in place\r\n");
        expect_script("in place\r\n");
    }
    {
        SCOPED_TRACE("target saved by a rename over it");
        WriteFile(folder / "real/index.html.swp", "renamed\r\n");
        std::filesystem::rename(folder / "real/index.html.swp", folder / "real/index.html");
        expect_script("renamed\r\n");
    }
    {
        SCOPED_TRACE("link pointed at another page");
        ASSERT_EQ(::symlink("../real/other.html", (folder / "site/new-link").c_str()), 0);
        std::filesystem::rename(folder / "site/new-link", folder / "site/index.html");
        expect_script("other\r\n");
    }
    {
        SCOPED_TRACE("the new target saved");
        WriteFile(folder / "real/other.html", "other saved\r\n");
        expect_script("other saved\r\n");
    }
}

// A page reached through more than one link: when a link on the way is pointed from one
// release to the other, the watch follows it there, and the old release is left alone.
TEST(WatchFolders, LinkChainIsFollowedLinkByLink) {
    struct Link {
        const char* path;
        const char* target;
    };
    struct Case {
        const char* shape;
        std::vector<Link> links;  // made in this order
        Link repointed;           // the link that then leads to the other release
    };
    const Case cases[] = {
        {"folder link on the way",
         {{"current", "v1"}, {"site/index.html", "../current/index.html"}},
         {"current", "v2"}},
        {"file link in the middle",
         {{"mid/index.html", "../v1/index.html"}, {"site/index.html", "../mid/index.html"}},
         {"mid/index.html", "../v2/index.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        for (const char* made : {"site", "mid", "v1", "v2"}) {
            std::filesystem::create_directory(folder / made);
            WriteFile(folder / (std::string(made) + "/index.html"), std::string(made) + "\r\n");
        }
        for (const Link& link : c.links) {
            std::filesystem::remove(folder / link.path);
            ASSERT_EQ(::symlink(link.target, (folder / link.path).c_str()), 0) << link.path;
        }
        WatchProcess watch(folder.Path(), {"site/index.html"});
        watch.WaitUntilWatching();
        const std::string repointed = folder / c.repointed.path;
        ASSERT_EQ(::symlink(c.repointed.target, (repointed + ".new").c_str()), 0);
        std::filesystem::rename(repointed + ".new", repointed);
        const std::string regenerated = "tagsmith-convert: regenerated site/index.pl";
        EXPECT_EQ(watch.NextLine(kPatience), regenerated);
        EXPECT_EQ(ReadFile(folder / "site/index.pl"), ReferenceScript("v2\r\n"));
        WriteFile(folder / "v2/index.html", "v2 saved\r\n");
        EXPECT_EQ(watch.NextLine(kPatience), regenerated);
        EXPECT_EQ(ReadFile(folder / "site/index.pl"), ReferenceScript("v2 saved\r\n"));
        WriteFile(folder / "v1/index.html", "v1 saved\r\n");
        EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
    }
}

// A page whose folder is named by a link (a site switched between two copies): when the
// link is pointed at the other copy, saves there regenerate the script and the old copy is
// left alone.
TEST(WatchFolders, FolderLinkPointedElsewhereIsFollowed) {
    TempFolder folder;
    for (const char* copy : {"blue", "green"}) {
        std::filesystem::create_directory(folder / copy);
        WriteFile(folder / (std::string(copy) + "/index.html"), std::string(copy) + "\r\n");
    }
    ASSERT_EQ(::symlink("blue", (folder / "site").c_str()), 0);
    WatchProcess watch(folder.Path(), {"site/index.html"});
    watch.WaitUntilWatching();
    ASSERT_EQ(::symlink("green", (folder / "site.new").c_str()), 0);
    std::filesystem::rename(folder / "site.new", folder / "site");
    EXPECT_EQ(watch.NextLine(kPatience), "tagsmith-convert: regenerated site/index.pl");
    WriteFile(folder / "green/index.html", "green saved\r\n");
    EXPECT_EQ(watch.NextLine(kPatience), "tagsmith-convert: regenerated site/index.pl");
    EXPECT_EQ(ReadFile(folder / "green/index.pl"), ReferenceScript("green saved\r\n"));
    WriteFile(folder / "blue/index.html", "blue saved\r\n");
    EXPECT_EQ(watch.NextLine(kSilence), "(nothing)");
}

// Names holding control characters: each report is one line, the name shown escaped.
TEST(WatchNames, ControlCharactersInNamesAreShownEscaped) {
    TempFolder folder;
    const std::string page = "n\nl\x1b[2J.html";
    WriteFile(folder / page, "first\r\n");
    WatchProcess watch(folder.Path(), {page});
    watch.WaitUntilWatching();
    WriteFile(folder / page, "second\r\n");
    EXPECT_EQ(watch.NextLine(kPatience), "tagsmith-convert: regenerated n\\nl\\033[2J.pl");
    std::filesystem::remove(folder / page);
    EXPECT_EQ(watch.NextLine(kPatience),
              "tagsmith-convert: n\\nl\\033[2J.html is gone; it is converted again when it "
              "comes back");
}

// The system's limits on inotify, lowered for real in a user namespace of the watch's
// own: the failure names the limit and the setting that raises it.
TEST(WatchLimits, ReachedLimitIsNamedWithItsSetting) {
    struct Case {
        const char* limit;
        const char* setting;  // in the namespace: /proc/sys/user/<setting>
        const char* line;
    };
    const Case cases[] = {
        {"watches", "max_inotify_watches",
         "tagsmith-convert: cannot watch the folder .: the limit on inotify watches is reached "
         "(the setting fs.inotify.max_user_watches raises it)"},
        {"instances", "max_inotify_instances",
         "tagsmith-convert: cannot watch: the limit on inotify instances is reached (the "
         "setting fs.inotify.max_user_instances raises it)"},
    };
    if (const std::string reason = LimitsCannotBeLowered(); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TempFolder folder;
        WriteFile(folder / "index.html", "page\r\n");
        const std::string setting = std::string("/proc/sys/user/") + c.setting;
        WatchProcess watch(folder.Path(), {"index.html"}, [&setting] {
            if (!LowerInotifyLimit(setting)) {
                ::_exit(126);
            }
        });
        EXPECT_EQ(watch.NextLine(kPatience), c.line);
        EXPECT_EQ(watch.WaitForEnd(kPatience), "exit 1");
    }
}

}  // namespace
}  // namespace tagsmith
