// Pages whose paths would do harm if any part of the system handed them to a shell or
// read them as options: the script must land beside the page, the status must show the
// path as it is, and no command may run.

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "files.h"
#include "reference_script.h"
#include "snapshot.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<html>\r\n<p class=\"x\">$(touch pwned) `touch pwned`</p>\r\n</html>";

struct HostilePath {
    const char* name;
    const char* folder;  // made inside the sandbox; empty for none
    const char* page;    // the page's name in that folder
    const char* script;  // the name its script must have
    bool relative;       // handed over relative to the sandbox, as typed in a shell there
};

const HostilePath kHostilePaths[] = {
    {"blank", "", "a page.html", "a page.pl", false},
    {"double_quotes", "", "say \"hi\".html", "say \"hi\".pl", false},
    {"semicolon", "", "a;touch pwned.html", "a;touch pwned.pl", false},
    {"pipe", "", "a|touch pwned.html", "a|touch pwned.pl", false},
    {"command_substitution", "", "$(touch pwned).html", "$(touch pwned).pl", false},
    {"backticks", "", "`touch pwned`.html", "`touch pwned`.pl", false},
    {"newline", "", "line\ntouch pwned.html", "line\ntouch pwned.pl", false},
    {"leading_dash", "", "-rf.html", "-rf.pl", true},
    {"leading_double_dash", "", "--help.html", "--help.pl", true},
    {"invalid_utf8", "", "\xff\xfe page\x80.html", "\xff\xfe page\x80.pl", false},
    {"hostile_folder", "$(touch pwned); `touch pwned` | x", "index.html", "index.pl", false},
    {"hostile_folder_relative", "-x \"y\"", "index.html", "index.pl", true},
};

void PrintTo(const HostilePath& path, std::ostream* out) {
    *out << path.name;
}

class HostilePaths : public ::testing::TestWithParam<std::tuple<HostilePath, Route>> {};

TEST_P(HostilePaths, ScriptLandsBesideThePageAndNoCommandRuns) {
    const auto& [hostile, route] = GetParam();
    TempFolder box;
    std::string folder = hostile.folder;
    if (!folder.empty()) {
        ASSERT_EQ(::mkdir((box / folder).c_str(), 0755), 0);
        folder += "/";
    }
    WriteFile(box / (folder + hostile.page), kPage);
    const std::string prefix = hostile.relative ? "" : box.Path() + "/";
    const std::string page = prefix + folder + hostile.page;
    const std::string script = prefix + folder + hostile.script;
    Snapshot expected = TakeSnapshot(box.Path());
    ChildSetup setup;
    setup.folder = box.Path();

    EXPECT_EQ(CheckConversion(route, page, setup, Report::Created, script, /*yes=*/false), "");

    const std::string script_name = folder + hostile.script;
    ASSERT_EQ(ReadFile(box / script_name), testing::ReferenceScript(kPage));
    struct stat status {};
    ::lstat((box / script_name).c_str(), &status);
    expected[script_name] = {status.st_mode, status.st_uid, testing::ReferenceScript(kPage)};
    // Only the script is new: no "pwned", no stray file, anywhere in the sandbox.
    EXPECT_EQ(DescribeDifference(expected, TakeSnapshot(box.Path())), "");
    EXPECT_NE(::access("pwned", F_OK), 0) << "a command ran in the test's own folder";
}

std::string CaseName(const ::testing::TestParamInfo<HostilePaths::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + RouteSuffix(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Paths, HostilePaths,
                         ::testing::Combine(::testing::ValuesIn(kHostilePaths),
                                            ::testing::Values(Route::Engine, Route::Converter)),
                         CaseName);

}  // namespace
}  // namespace tagsmith::reliability
