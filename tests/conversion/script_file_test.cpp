#include "script_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include <string>

#include "files.h"
#include "script_formatter.h"
#include "temp_folder.h"
#include "write_script.h"

namespace tagsmith {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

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

TEST(WriteScript, WriteThatFailsHalfWayLeavesTheOldScriptAndNoTemporaryFile) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    const std::string script = folder / "index.pl";
    WriteFile(page, std::string(1 << 20, 'x') + "\r\n");
    WriteFile(script, "old script");
    ASSERT_EQ(::chmod(script.c_str(), 0640), 0);

    const WriteResult result = WriteScriptUnderSizeLimit(page, script, 100000);
    EXPECT_EQ(result.error, WriteError::ScriptWrite);
    EXPECT_EQ(result.error_number, EFBIG);
    EXPECT_EQ(ReadFile(script), "old script");
    EXPECT_EQ(ModeOf(script), 0640u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST(WriteScript, WriteThatFailsHalfWayWithoutAnOldScriptLeavesNothing) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    WriteFile(page, std::string(1 << 20, '"'));
    EXPECT_EQ(WriteScriptUnderSizeLimit(page, folder / "index.pl", 4096).error,
              WriteError::ScriptWrite);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html"}));
}

TEST(WriteScript, DanglingSymlinkAtTheScriptPathIsRefused) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    WriteFile(page, "x");
    ASSERT_EQ(::symlink("nowhere/index.pl", (folder / "index.pl").c_str()), 0);
    EXPECT_EQ(WriteScript(page, folder / "index.pl").error, WriteError::ScriptUnresolved);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST(WriteScript, ScriptInAMissingFolderIsRefused) {
    TempFolder folder;
    const std::string page = folder / "index.html";
    WriteFile(page, "x");
    EXPECT_EQ(WriteScript(page, folder / "gone/index.pl").error, WriteError::TemporaryFile);
}

TEST(WriteScript, ScriptWithoutAFolderLandsInTheCurrentFolder) {
    TempFolder folder;
    WriteFile(folder / "index.html", "x");
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const WriteResult result = WriteScript("index.html", "index.pl");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript("x"));
}

}  // namespace
}  // namespace tagsmith
