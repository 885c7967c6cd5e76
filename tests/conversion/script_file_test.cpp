#include "script_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "engine_blocks.h"
#include "files.h"
#include "format_script.h"
#ifndef _WIN32
#include "page_window.h"
#endif
#include "scratch_name.h"
#include "tagsmith/folders_kept_open.h"
#include "tagsmith/unique_fd.h"
#include "temp_folder.h"
#include "write_script.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ModeOf;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

#ifndef _WIN32
// Pages are mapped once the program has asked for it, as both programs do at start.
class MappedPages : public ::testing::Environment {
public:
    void SetUp() override { WatchMappedPages(); }
};
const ::testing::Environment* const kMappedPages =
    ::testing::AddGlobalTestEnvironment(new MappedPages);

// Runs WriteScript in a child whose files may not grow past `limit` bytes, so a write
// comes back short and the next fails with EFBIG; the child reports through a pipe.
WriteResult WriteScriptUnderSizeLimit(const std::string& page, const std::string& script,
                                      rlim_t limit) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {WriteError::ScriptWrite, -1};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        const WriteResult result = WriteScript(page, script);
        [[maybe_unused]] auto written = ::write(channel[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(channel[1]);
    WriteResult result{WriteError::None, -1};
    const auto got = ::read(channel[0], &result, sizeof result);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof result));
    return result;
}
#endif

// Sizes on both sides of the last byte of a block, past which the page is mapped, and of
// the threshold from which the script is written on a thread of its own (Windows) or the
// disk asked to start on it as it grows, its blocks set aside first (Linux).
static_assert(kThreadedFrom == kWritebackStep);
const std::size_t kEdgeSizes[] = {
    1,
    kBlockSize - 1,
    kBlockSize,
    kBlockSize + 1,
    static_cast<std::size_t>(kThreadedFrom) - 1,
    static_cast<std::size_t>(kThreadedFrom),
    static_cast<std::size_t>(kThreadedFrom) + 1,
};

// A page of `size` bytes whose every block edge (and so every edge of the windows it is
// mapped in) falls inside a CR LF and next to quotes.
std::string EdgePage(std::size_t size) {
    std::string page;
    page.reserve(size);
    while (page.size() < size) {
        page += "<p class=\"a\">text</p>";
        page += std::string((page.size() % 97) + 1, 'x');
        page += "\r\n";
    }
    page.resize(size);
    for (std::size_t edge = kBlockSize; edge < size; edge += kBlockSize) {
        page[edge - 1] = '\r';
        page[edge] = '\n';
        if (edge + 1 < size) {
            page[edge + 1] = '"';
        }
    }
    return page;
}

TEST(WriteScript, EveryPageSizeAroundBlockAndThreadEdgesGivesItsWholeScript) {
    TempFolder folder;
    const std::string page_path = folder / "index.html";
    const std::string script = folder / "index.pl";
    for (const std::size_t size : kEdgeSizes) {
        const std::string page = EdgePage(size);
        WriteFile(page_path, page);
        WriteFile(script, "old script");
        ASSERT_TRUE(WriteScript(page_path, script).Ok()) << size;
        EXPECT_EQ(ReadFile(script), FormatScript(page)) << size;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

// Owners and modes, mappings, file size limits and symbolic links: these are POSIX's.
#ifndef _WIN32
// The room set aside for a large script beforehand is all taken by it: none is left held
// past its end.
TEST(WriteScript, LargeScriptHoldsNoDiskBlocksPastItsEnd) {
    TempFolder folder;
    const std::string page_path = folder / "index.html";
    const std::string script = folder / "index.pl";
    WriteFile(page_path, EdgePage(static_cast<std::size_t>(kWritebackStep) + 1));
    ASSERT_TRUE(WriteScript(page_path, script).Ok());
    struct stat status {};
    ASSERT_EQ(::stat(script.c_str(), &status), 0);
    const auto block = static_cast<off_t>(status.st_blksize);
    const off_t whole_blocks = (status.st_size + block - 1) / block * block;
    EXPECT_LE(static_cast<off_t>(status.st_blocks) * 512, whole_blocks + block);
}

// The old script's owner and mode pass to the new one whether or not they are those a new
// file gets (which are then left as they are).
TEST(WriteScript, ReplacedScriptKeepsItsOwnerAndModeWhateverTheyAre) {
    struct Case {
        const char* name;
        uid_t owner;  // as a number past the file's own: only root gives a file away
        gid_t group;
        mode_t mode;
    };
    const uid_t me = ::geteuid();
    const gid_t my_group = ::getegid();
    const Case cases[] = {
        {"own/usual_mode", me, my_group, 0644},
        {"own/other_mode", me, my_group, 0600},
        {"own/setgid_mode", me, my_group, 02755},
        {"other_owner/usual_mode", 4321, 4321, 0644},
        {"other_group/usual_mode", me, 4321, 0644},
        {"other_owner/setuid_mode", 4321, my_group, 04755},
    };
    for (const Case& c : cases) {
        if ((c.owner != me || c.group != my_group) && me != 0) {
            continue;  // only root may give a file away
        }
        TempFolder folder;
        const std::string page = folder / "index.html";
        const std::string script = folder / "index.pl";
        WriteFile(page, "<p class=\"a\">Hi</p>\r\n");
        WriteFile(script, "old script");
        ASSERT_EQ(::chown(script.c_str(), c.owner, c.group), 0) << c.name;
        ASSERT_EQ(::chmod(script.c_str(), c.mode), 0) << c.name;
        ASSERT_TRUE(WriteScript(page, script).Ok()) << c.name;
        struct stat status {};
        ASSERT_EQ(::stat(script.c_str(), &status), 0) << c.name;
        EXPECT_EQ(status.st_uid, c.owner) << c.name;
        EXPECT_EQ(status.st_gid, c.group) << c.name;
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(ReadFile(script), FormatScript("<p class=\"a\">Hi</p>\r\n")) << c.name;
    }
}

// Where a page cannot be mapped (a file system without mappings, or every window in use),
// it is read instead, from wherever mapping stopped.
TEST(WriteScript, PageThatCannotBeMappedIsReadInstead) {
    TempFolder folder;
    const std::string page_path = folder / "index.html";
    const std::string page = EdgePage(static_cast<std::size_t>(kThreadedFrom) + 1);
    WriteFile(page_path, page);
    const UniqueFd fd(::open(page_path.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<std::unique_ptr<PageWindow>> taken;
    do {
        taken.push_back(std::make_unique<PageWindow>(fd.Get(), 0, kBlockSize));
    } while (taken.back()->Mapped() && taken.size() < 1000);
    ASSERT_FALSE(taken.back()->Mapped());

    ASSERT_TRUE(WriteScript(page_path, folder / "index.pl").Ok());
    EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript(page));
}

// Pages converted on the calling thread and on threads of their own.
const std::size_t kPathSizes[] = {1 << 20, static_cast<std::size_t>(kThreadedFrom)};

TEST(WriteScript, WriteThatFailsHalfWayLeavesTheOldScriptAndNoTemporaryFile) {
    for (const std::size_t size : kPathSizes) {
        TempFolder folder;
        const std::string page = folder / "index.html";
        const std::string script = folder / "index.pl";
        WriteFile(page, std::string(size, 'x') + "\r\n");
        WriteFile(script, "old script");
        ASSERT_EQ(::chmod(script.c_str(), 0640), 0);

        const WriteResult result = WriteScriptUnderSizeLimit(page, script, 100000);
        EXPECT_EQ(result.error, WriteError::ScriptWrite) << size;
        EXPECT_EQ(result.error_number, EFBIG) << size;
        EXPECT_EQ(ReadFile(script), "old script") << size;
        EXPECT_EQ(ModeOf(script), 0640u) << size;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"})) << size;
    }
}

TEST(WriteScript, WriteThatFailsHalfWayWithoutAnOldScriptLeavesNothing) {
    for (const std::size_t size : kPathSizes) {
        TempFolder folder;
        const std::string page = folder / "index.html";
        WriteFile(page, std::string(size, '"'));
        EXPECT_EQ(WriteScriptUnderSizeLimit(page, folder / "index.pl", 4096).error,
                  WriteError::ScriptWrite)
            << size;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html"})) << size;
    }
}

TEST(WriteScript, DanglingSymlinkAtTheScriptPathIsRefused) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    WriteFile(page, "x");
    ASSERT_EQ(::symlink("nowhere/index.pl", (folder / "index.pl").c_str()), 0);
    EXPECT_EQ(WriteScript(page, folder / "index.pl").error, WriteError::ScriptUnresolved);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

// A hidden name that a signal handler could not find is never made: with every record
// taken, the old script stays and nothing is left beside it.
TEST(WriteScript, ReplacementWhoseHiddenNameCannotBeRecordedFailsFirst) {
    TempFolder folder;
    WriteFile(folder / "index.html", "<p>page</p>\r\n");
    WriteFile(folder / "index.pl", "old script");
    const UniqueFd held_folder(::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::unique_ptr<ScratchName>> taken;
    do {
        taken.push_back(std::make_unique<ScratchName>());
    } while (taken.back()->Record(held_folder.Get(), ".tagsmith-held") && taken.size() < 1000);

    const WriteResult result = WriteScript(folder / "index.html", folder / "index.pl");

    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(ReadFile(folder / "index.pl"), "old script");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
    for (const auto& name : taken) {
        name->Forget();
    }
}
#endif

TEST(WriteScript, ScriptInAMissingFolderIsRefused) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    WriteFile(page, "x");
    EXPECT_EQ(WriteScript(page, folder / "gone/index.pl").error, WriteError::TemporaryFile);
}

TEST(WriteScript, ScriptWithoutAFolderLandsInTheCurrentFolder) {
    TempFolder folder;
    WriteFile(folder / "index.html", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const WriteResult result = WriteScript("index.html", "index.pl");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript("x"));
}

// A run that keeps its folders open writes each script into the folder that its path names
// when it is written: another folder in between, or the folder moved away and made anew
// (the current folder too), takes the folder the path now leads to.
TEST(WriteScript, RunKeepingFoldersOpenWritesEachScriptWhereItsPathLeads) {
    struct Case {
        const char* name;
        const char* second_folder;               // the second page's, in the box
        void (*between)(const TempFolder& box);  // after the first page
    };
    const auto nothing = [](const TempFolder&) {};
    const auto made_anew = [](const TempFolder& box) {
        std::filesystem::rename(box / "site", box / "site.old");
        std::filesystem::create_directory(box / "site");
    };
    const Case cases[] = {
        {"same_folder/twice", "site", nothing},
        {"two_folders/one_after_the_other", "other", nothing},
        {"same_folder/moved_away_and_made_anew", "site", made_anew},
    };
    for (const Case& c : cases) {
        const TempFolder box;
        std::filesystem::create_directory(box / "site");
        std::filesystem::create_directory(box / "other");
        const FoldersKeptOpen kept;
        WriteFile(box / "site/a.html", "first");
        ASSERT_TRUE(WriteScript(box / "site/a.html", box / "site/a.pl").Ok()) << c.name;
        c.between(box);
        const std::string folder = box / c.second_folder;
        WriteFile(folder + "/b.html", "second");
        ASSERT_TRUE(WriteScript(folder + "/b.html", folder + "/b.pl").Ok()) << c.name;
        EXPECT_EQ(ReadFile(folder + "/b.pl"), FormatScript("second")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(box / "site.old/b.pl")) << c.name;
    }
}

}  // namespace
}  // namespace tagsmith
