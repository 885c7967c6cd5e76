// Faults injected for real, each through the engine and through the headless converter:
// every one must end in the user's report, with the page, an existing script and the
// folder exactly as they were.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_blocks.h"
#include "engine_run.h"
#include "file_flags.h"
#include "files.h"
#include "reference_script.h"
#include "snapshot.h"
#include "temp_folder.h"
#include "write_script.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr rlim_t kFileSizeLimit = 64 * 1024;
// Room for the small strings of a conversion, not for the buffers of its writing.
constexpr std::size_t kSpareAddressSpace = 256 * 1024;

// A page far longer than the file size limit and than the writer's buffers.
std::string LongPage() {
    std::string page;
    while (page.size() < 1024 * 1024) {
        page += "<p class=\"row\">A line of the page</p>\r\n";
    }
    return page;
}

// A page whose script is large enough for the disk to be asked to start on it as it is
// written.
std::string LargePage() {
    return std::string(static_cast<std::size_t>(kWritebackStep), 'x');
}

const std::string kPage = "<html>\r\n<p>\"Hi\"</p>\r\n</html>\r\n";
const std::string kOldScript = "# the script as it was\r\nprint \"old\\n\";\r\n";

// What a case lays out in the sandbox and hands to the converter.
struct Scene {
    std::string argument;              // the path handed to the converter
    std::string absent;                // a path that must still not exist afterwards
    std::string skip = std::string();  // why the scene cannot be had here
};

// What the process that converts runs under.
enum class Constraint {
    None,
    Unprivileged,             // as a user whom permission bits bind
    FileSizeLimit,            // writes past the limit come back short, then fail with EFBIG
    FileSizeSignalAtDefault,  // the same limit with SIGXFSZ at its default, as a shell leaves it
    OneDescriptorLeft,        // the page opens; no other file can be opened
    NoThreads,                // no thread can be started
    NoMemory,                 // hardly any memory can be had (the engine in a child only)
};

struct FaultCase {
    const char* name;
    std::function<Scene(const TempFolder&)> lay_out;
    Report report;
    Constraint constraint = Constraint::None;
};

Scene PageWithOldScript(const TempFolder& box, const std::string& page, mode_t script_mode) {
    WriteFile(box / "index.html", page);
    WriteFile(box / "index.pl", kOldScript, script_mode);
    return {box / "index.html", ""};
}

Scene LinkedPage(const TempFolder& box, const char* target) {
    Must(::symlink(target, (box / "index.html").c_str()), "symlink");
    return {box / "index.html", ""};
}

const FaultCase kFaultCases[] = {
    {"write_fails_half_way",
     [](const TempFolder& box) { return PageWithOldScript(box, LongPage(), 0640); },
     Report::UnableToOpen, Constraint::FileSizeLimit},
    {"write_fails_half_way_new_script",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", LongPage());
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen, Constraint::FileSizeLimit},
    {"write_past_file_size_limit_signal_at_default",
     [](const TempFolder& box) { return PageWithOldScript(box, LongPage(), 0640); },
     Report::UnableToOpen, Constraint::FileSizeSignalAtDefault},
    {"page_unreadable",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage, 0200);
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen, Constraint::Unprivileged},
    {"page_read_fails",  // a regular file whose first read fails with EIO
     [](const TempFolder& box) {
         WriteFile(box / "index.pl", kOldScript, 0644);
         return LinkedPage(box, "/proc/self/mem");
     },
     Report::UnableToOpen},
    {"folder_takes_no_new_file",
     [](const TempFolder& box) {
         Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
         WriteFile(box / "site/index.html", kPage);
         Must(::chmod((box / "site").c_str(), 0555), "chmod");
         return Scene{box / "site/index.html", ""};
     },
     Report::UnableToOpen, Constraint::Unprivileged},
    {"folder_takes_no_new_file_script_writable",
     [](const TempFolder& box) {
         Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
         WriteFile(box / "site/index.html", kPage);
         WriteFile(box / "site/index.pl", kOldScript, 0666);
         Must(::chmod((box / "site").c_str(), 0555), "chmod");
         return Scene{box / "site/index.html", ""};
     },
     Report::UnableToOpen, Constraint::Unprivileged},
    {"script_not_writable",
     [](const TempFolder& box) { return PageWithOldScript(box, kPage, 0444); },
     Report::UnableToOpen, Constraint::Unprivileged},
    {"script_is_folder",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::mkdir((box / "index.pl").c_str(), 0755), "mkdir");
         WriteFile(box / "index.pl/kept", "inside");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_symlink_to_folder",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::mkdir((box / "scripts").c_str(), 0755), "mkdir");
         Must(::symlink("scripts", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_fifo",  // opening it would wait for a reader for ever
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::mkfifo((box / "index.pl").c_str(), 0644), "mkfifo");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_device_link",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::symlink("/dev/null", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_dangling_symlink",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::symlink("nowhere.pl", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", box / "nowhere.pl"};
     },
     Report::UnableToOpen},
    {"script_symlink_to_page",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::symlink("index.html", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_hard_link_to_page",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::link((box / "index.html").c_str(), (box / "index.pl").c_str()), "link");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_name_longer_than_name_max",  // only the script's name is too long
     [](const TempFolder& box) {
         const std::string page = box / std::string(NAME_MAX - 1, 'a');
         WriteFile(page, kPage);
         return Scene{page, ""};
     },
     Report::UnableToOpen},
    {"script_symlink_loop",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::symlink("index.pl", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"script_link_into_closed_folder",  // the linked script may be written, its folder not
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         Must(::mkdir((box / "scripts").c_str(), 0755), "mkdir");
         WriteFile(box / "scripts/index.pl", kOldScript, 0666);
         Must(::chmod((box / "scripts").c_str(), 0555), "chmod");
         Must(::symlink("scripts/index.pl", (box / "index.pl").c_str()), "symlink");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen, Constraint::Unprivileged},
    {"script_link_planted_in_shared_folder",  // another user's link in a sticky folder such as /tmp
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         WriteFile(box / "secret.conf", "the user's own\n", 0600);
         Must(::symlink((box / "secret.conf").c_str(), (box / "index.pl").c_str()), "symlink");
         const auto other = UnprivilegedAccount();
         if (::geteuid() != 0 || !other) {
             return Scene{box / "index.html", "", "planting another user's link needs root"};
         }
         Must(::lchown((box / "index.pl").c_str(), other->uid, other->gid), "lchown");
         Must(::chmod(box.Path().c_str(), 01777), "chmod");
         return Scene{box / "index.html", ""};
     },
     Report::UnableToOpen},
    {"folder_append_only_script_there",  // the script cannot be renamed over, nor a name removed
     [](const TempFolder& box) {
         Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
         WriteFile(box / "site/index.html", kPage);
         WriteFile(box / "site/index.pl", kOldScript);
         return Scene{box / "site/index.html", "", SetFileFlag(box / "site", FileFlag::AppendOnly)};
     },
     Report::UnableToOpen},
    {"script_immutable",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         WriteFile(box / "index.pl", kOldScript);
         return Scene{box / "index.html", "", SetFileFlag(box / "index.pl", FileFlag::Immutable)};
     },
     Report::UnableToOpen},
    {"script_append_only",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         WriteFile(box / "index.pl", kOldScript);
         return Scene{box / "index.html", "", SetFileFlag(box / "index.pl", FileFlag::AppendOnly)};
     },
     Report::UnableToOpen},
    {"descriptors_exhausted",
     [](const TempFolder& box) { return PageWithOldScript(box, kPage, 0644); },
     Report::UnableToOpen, Constraint::OneDescriptorLeft},
    {"memory_exhausted",
     [](const TempFolder& box) { return PageWithOldScript(box, LongPage(), 0644); },
     Report::UnableToOpen, Constraint::NoMemory},
    {"page_folder",
     [](const TempFolder& box) {
         Must(::mkdir((box / "index.html").c_str(), 0755), "mkdir");
         return Scene{box / "index.html", box / "index.pl"};
     },
     Report::NotFound},
    {"page_fifo",  // opening it would wait for a writer for ever
     [](const TempFolder& box) {
         Must(::mkfifo((box / "index.html").c_str(), 0644), "mkfifo");
         return Scene{box / "index.html", box / "index.pl"};
     },
     Report::NotFound},
    {"page_socket",
     [](const TempFolder& box) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, (box / "index.html").c_str(), sizeof address.sun_path - 1);
         Must(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), "bind");
         ::close(fd);
         return Scene{box / "index.html", box / "index.pl"};
     },
     Report::NotFound},
    {"page_device_link",  // reading it would never end
     [](const TempFolder& box) { return LinkedPage(box, "/dev/zero"); }, Report::NotFound},
    {"page_device",
     [](const TempFolder&) {
         return Scene{"/dev/zero", "/dev/zero.pl"};
     },
     Report::NotFound},
    {"page_path_longer_than_path_max",  // the page is there, but the path is too long
     [](const TempFolder& box) {
         Must(::mkdir((box / "sub").c_str(), 0755), "mkdir");
         WriteFile(box / "index.html", kPage);
         std::string path = box.Path();
         while (path.size() <= PATH_MAX) {
             path += "/sub/..";
         }
         return Scene{path + "/index.html", box / "index.pl"};
     },
     Report::NotFound},
    {"page_name_longer_than_name_max",
     [](const TempFolder& box) {
         return Scene{box / (std::string(NAME_MAX, 'x') + ".html"), ""};
     },
     Report::NotFound},
    {"page_invalid_utf8_missing",
     [](const TempFolder& box) {
         WriteFile(box / "index.html", kPage);
         return Scene{box / "\xff\xfe\x80.html", box / "\xff\xfe\x80.pl"};
     },
     Report::NotFound},
    {"page_symlink_loop",
     [](const TempFolder& box) {
         Must(::symlink("index.html", (box / "index.html").c_str()), "symlink");
         return Scene{box / "index.html", box / "index.pl"};
     },
     Report::NotFound},
    {"page_under_a_file",  // a component of the path is a file
     [](const TempFolder& box) {
         WriteFile(box / "site.txt", kPage);
         return Scene{box / "site.txt/index.html", ""};
     },
     Report::NotFound},
    {"page_in_closed_folder",  // the query itself fails: the page counts as not found
     [](const TempFolder& box) {
         Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
         WriteFile(box / "site/index.html", kPage);
         Must(::chmod((box / "site").c_str(), 0), "chmod");
         return Scene{box / "site/index.html", ""};
     },
     Report::NotFound, Constraint::Unprivileged},
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class FaultMatrix : public ::testing::TestWithParam<std::tuple<FaultCase, Route>> {};

// The child's set-up for a constraint, or why it cannot be had here.
std::string ApplyConstraint(Constraint constraint, const TempFolder& box, ChildSetup& setup) {
    switch (constraint) {
        case Constraint::None:
            break;
        case Constraint::Unprivileged:
            if (!UnprivilegedSkipReason().empty()) {
                return UnprivilegedSkipReason();
            }
            setup.unprivileged = true;
            box.HandTo(UnprivilegedAccount()->uid, UnprivilegedAccount()->gid);
            break;
        case Constraint::FileSizeLimit:
        case Constraint::FileSizeSignalAtDefault:
            setup.file_size_limit = kFileSizeLimit;
            setup.ignore_file_size_signal = constraint == Constraint::FileSizeLimit;
            break;
        case Constraint::OneDescriptorLeft:
            if (kSanitized) {
                return "the sanitizers' runtime needs descriptors of its own to check memory";
            }
            setup.spare_descriptors = 1;
            break;
        case Constraint::NoThreads:
            if (!LoneAccountSkipReason().empty()) {
                return LoneAccountSkipReason();
            }
            setup.lone_process = true;
            box.HandTo(LoneAccount().uid, LoneAccount().gid);
            // The leak check at exit needs a thread of its own.
            setup.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
            break;
        case Constraint::NoMemory:
            if (kSanitized) {
                return "the sanitizers' runtime reserves the address space for itself";
            }
            setup.spare_address_space = kSpareAddressSpace;
            break;
    }
    return {};
}

TEST_P(FaultMatrix, EndsInTheReportAndLeavesEverythingAsItWas) {
    const auto& [fault, route] = GetParam();
    TempFolder box;
    const Scene scene = fault.lay_out(box);
    if (!scene.skip.empty()) {
        ClearFileFlags(box.Path());
        GTEST_SKIP() << scene.skip;
    }
    ChildSetup setup;
    if (const std::string reason = ApplyConstraint(fault.constraint, box, setup); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const Snapshot before = TakeSnapshot(box.Path());

    EXPECT_EQ(CheckConversion(route, scene.argument, setup, fault.report, scene.argument), "");

    EXPECT_EQ(DescribeDifference(before, TakeSnapshot(box.Path())), "");
    if (!scene.absent.empty()) {
        struct stat status {};
        EXPECT_NE(::lstat(scene.absent.c_str(), &status), 0) << scene.absent << " was made";
    }
    ClearFileFlags(box.Path());
}

// A page, small or large, is converted on the calling thread: it needs no other.
TEST(FaultMatrix, PageIsConvertedWhereNoThreadCanBeStarted) {
    for (const std::string& page : {kPage, LargePage()}) {
        TempFolder box;
        const Scene scene = PageWithOldScript(box, page, 0644);
        ChildSetup setup;
        if (const std::string reason = ApplyConstraint(Constraint::NoThreads, box, setup);
            !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        const std::string script = box / "index.pl";
        const EngineRun run = ConvertInChild(scene.argument, setup);
        EXPECT_EQ(CheckEngineReport(run, Report::Created, script), "") << page.size();
        const ChildResult program =
            RunProgram({ConverterProgram(), "--yes", "--", scene.argument}, setup);
        EXPECT_EQ(CheckConverterReport(program, Report::Created, script), "") << page.size();
    }
}

// Many pages where no thread can be started: the run converts them one after the other.
TEST(FaultMatrix, ManyPagesAreConvertedWhereNoThreadCanBeStarted) {
    TempFolder box;
    std::vector<std::string> arguments = {ConverterProgram(), "--yes", "--"};
    for (int i = 0; i < 40; ++i) {
        const std::string base = box / ("p" + std::to_string(i));
        WriteFile(base + ".html", kPage);
        WriteFile(base + ".pl", kOldScript);
        arguments.push_back(base + ".html");
    }
    ChildSetup setup;
    if (const std::string reason = ApplyConstraint(Constraint::NoThreads, box, setup);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const ChildResult program = RunProgram(arguments, setup);
    EXPECT_TRUE(program.Exited(0)) << program.errors;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(ReadFile(box / ("p" + std::to_string(i) + ".pl")),
                  testing::ReferenceScript(kPage))
            << i;
    }
}

// A folder its user may write and enter but not list still gets its scripts, new and
// replaced, by both routes.
TEST(FaultMatrix, FolderThatCannotBeListedGetsItsScripts) {
    for (const bool with_script : {false, true}) {
        for (const Route route : {Route::Engine, Route::Converter}) {
            TempFolder box;
            Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
            WriteFile(box / "site/index.html", kPage);
            if (with_script) {
                WriteFile(box / "site/index.pl", kOldScript);
            }
            ChildSetup setup;
            if (const std::string reason = ApplyConstraint(Constraint::Unprivileged, box, setup);
                !reason.empty()) {
                GTEST_SKIP() << reason;
            }
            Must(::chmod((box / "site").c_str(), 0333), "chmod");
            const std::string page = box / "site/index.html";
            EXPECT_EQ(CheckConversion(route, page, setup, Report::Created, box / "site/index.pl"),
                      "")
                << (with_script ? "replacing" : "creating") << RouteSuffix(route);
            Must(::chmod((box / "site").c_str(), 0755), "chmod");
            EXPECT_EQ(ReadFile(box / "site/index.pl"), testing::ReferenceScript(kPage));
        }
    }
}

// What the engine learns of a folder it keeps only a moment: a folder made append-only
// after one conversion, a second later, is refused before anything is linked into it.
TEST(FaultMatrix, FolderMadeAppendOnlyAfterAConversionIsRefusedLater) {
    TempFolder box;
    Must(::mkdir((box / "site").c_str(), 0755), "mkdir");
    const std::string page = box / "site/index.html";
    const std::string script = box / "site/index.pl";
    WriteFile(page, kPage);
    WriteFile(script, kOldScript);
    ASSERT_TRUE(WriteScript(page, script).Ok());
    if (const std::string reason = SetFileFlag(box / "site", FileFlag::AppendOnly);
        !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    const Snapshot before = TakeSnapshot(box / "site");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past what is kept
    const WriteResult result = WriteScript(page, script);
    EXPECT_EQ(result.error, WriteError::ScriptReplace);
    EXPECT_EQ(DescribeDifference(before, TakeSnapshot(box / "site")), "");
    ClearFileFlags(box.Path());
}

std::string CaseName(const ::testing::TestParamInfo<FaultMatrix::ParamType>& info) {
    const FaultCase& fault = std::get<0>(info.param);
    return std::string(fault.name) + RouteSuffix(std::get<1>(info.param));
}

// Every case by both routes, but a limit of memory cannot be set for a program before
// it starts: that case goes through the engine only.
std::vector<std::tuple<FaultCase, Route>> AllRuns() {
    std::vector<std::tuple<FaultCase, Route>> runs;
    for (const FaultCase& fault : kFaultCases) {
        runs.emplace_back(fault, Route::Engine);
        if (fault.constraint != Constraint::NoMemory) {
            runs.emplace_back(fault, Route::Converter);
        }
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(AllRuns()), CaseName);

}  // namespace
}  // namespace tagsmith::reliability
