// Scripts at the limits of names, paths and the system: each is created and then
// replaced like any other, through the engine and through tagsmith-convert, and nothing
// but the page and its script stays in the folder.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "file_flags.h"
#include "files.h"
#include "fuse_folder.h"
#include "reference_script.h"
#include "scratch_name.h"
#include "snapshot.h"
#include "tagsmith/unique_fd.h"
#include "temp_folder.h"
#include "write_script.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<html>\r\n<p>\"At the limit\"</p>\r\n</html>\r\n";

// The page to convert, its script, and the bytes the page holds.
struct Scene {
    std::string page;
    std::string script;
    std::string page_bytes = kPage;
    std::string skip;  // why the scene cannot be had here
};

// A page whose script's name is `length` bytes long: "aaa….h" gives "aaa….pl".
Scene PageWithScriptNameOf(const std::string& folder, std::size_t length) {
    const std::string stem(length - 3, 'a');
    WriteFile(folder + "/" + stem + ".h", kPage);
    return {folder + "/" + stem + ".h", folder + "/" + stem + ".pl", kPage, ""};
}

// A page in folders nested so deep that its script's path is PATH_MAX - 1 bytes long.
Scene PageWithScriptPathOf(const std::string& folder, std::size_t length) {
    std::string path = folder;
    const std::size_t stem_end = length - 3;  // the script ends in ".pl"
    while (stem_end - path.size() > 200) {
        path += "/" + std::string(std::min<std::size_t>(200, stem_end - path.size() - 60), 'd');
        Must(::mkdir(path.c_str(), 0755), "mkdir");
    }
    const std::string stem = path + "/" + std::string(stem_end - path.size() - 1, 's');
    WriteFile(stem + ".h", kPage);
    return {stem + ".h", stem + ".pl", kPage, ""};
}

struct LimitCase {
    const char* name;
    std::function<Scene(const std::string& folder)> lay_out;
    bool on_fuse = false;  // in a folder without unnamed temporary files
    bool without_proc = false;
    int conversions = 2;  // the first creates the script, the next replace it
};

const LimitCase kLimitCases[] = {
    {"script_name_of_name_max_bytes",
     [](const std::string& folder) { return PageWithScriptNameOf(folder, NAME_MAX); }},
    {"script_name_of_name_max_bytes_no_unnamed_files",
     [](const std::string& folder) { return PageWithScriptNameOf(folder, NAME_MAX); }, true},
    {"script_path_of_path_max_minus_one_bytes",
     [](const std::string& folder) { return PageWithScriptPathOf(folder, PATH_MAX - 1); }},
    {"without_proc",
     [](const std::string& folder) {
         WriteFile(folder + "/index.html", kPage);
         return Scene{folder + "/index.html", folder + "/index.pl", kPage, ""};
     },
     false, true},
    {"page_in_proc_reports_no_size",  // read whole although its size is 0
     [](const std::string& folder) {
         Must(::symlink("/proc/version", (folder + "/version.html").c_str()), "symlink");
         return Scene{folder + "/version.html", folder + "/version.pl", ReadFile("/proc/version"),
                      ""};
     }},
    {"append_only_folder_new_script",  // a new name may be made there; none removed
     [](const std::string& folder) {
         WriteFile(folder + "/index.html", kPage);
         return Scene{folder + "/index.html", folder + "/index.pl", kPage,
                      SetFileFlag(folder, FileFlag::AppendOnly)};
     },
     false, false, 1},
};

void PrintTo(const LimitCase& limit, std::ostream* out) {
    *out << limit.name;
}

class Limits : public ::testing::TestWithParam<std::tuple<LimitCase, Route>> {};

TEST_P(Limits, ScriptIsCreatedAndReplacedLikeAnyOther) {
    const auto& [limit, route] = GetParam();
    TempFolder box;
    std::optional<FuseFolder> fuse;
    if (limit.on_fuse) {
        fuse.emplace();
        if (!fuse->SkipReason().empty()) {
            GTEST_SKIP() << fuse->SkipReason();
        }
    }
    ChildSetup setup;
    if (limit.without_proc) {
        if (const std::string reason = WithoutProcSkipReason(); !reason.empty()) {
            GTEST_SKIP() << reason;
        }
        setup.without_proc = true;
    }
    const std::string folder = limit.on_fuse ? fuse->Path() : box.Path();
    const Scene scene = limit.lay_out(folder);
    if (!scene.skip.empty()) {
        ClearFileFlags(folder);
        GTEST_SKIP() << scene.skip;
    }
    const Snapshot before = TakeSnapshot(folder);

    for (int conversion = 1; conversion <= limit.conversions; ++conversion) {
        SCOPED_TRACE("conversion " + std::to_string(conversion));
        EXPECT_EQ(CheckConversion(route, scene.page, setup, Report::Created, scene.script), "");
        EXPECT_EQ(ReadFile(scene.script), testing::ReferenceScript(scene.page_bytes));
        Snapshot after = TakeSnapshot(folder);
        after.erase(scene.script.substr(folder.size() + 1));
        EXPECT_EQ(DescribeDifference(before, after), "");
    }
    ClearFileFlags(folder);
}

std::string CaseName(const ::testing::TestParamInfo<Limits::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + RouteSuffix(std::get<1>(info.param));
}

// The limit of the records that let a signal handler remove a hidden file: with every one
// taken, no hidden file is made, in a folder with unnamed files (where an existing script is
// replaced through a hidden name) and on FUSE (where every script is written under one).
TEST(Limits, HiddenFileThatCannotBeRecordedIsNeverMade) {
    InEachKindOfFolder([](const std::string& folder) {
        const UniqueFd held(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const bool unnamed_files =
            UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)).Get() >= 0;
        std::vector<std::unique_ptr<ScratchName>> taken;
        do {
            taken.push_back(std::make_unique<ScratchName>());
        } while (taken.back()->Record(held.Get(), ".tagsmith-held") && taken.size() < 1000);
        for (const bool with_script : {true, false}) {
            SCOPED_TRACE(with_script ? "replacing a script" : "a new script");
            WriteFile(folder + "/index.html", kPage);
            std::remove((folder + "/index.pl").c_str());
            if (with_script) {
                WriteFile(folder + "/index.pl", "old script");
            }
            const Snapshot before = TakeSnapshot(folder);
            const WriteResult result = WriteScript(folder + "/index.html", folder + "/index.pl");
            if (with_script || !unnamed_files) {
                EXPECT_FALSE(result.Ok());
                EXPECT_EQ(DescribeDifference(before, TakeSnapshot(folder)), "");
            } else {
                EXPECT_TRUE(result.Ok()) << "a new unnamed file needs no hidden name";
            }
        }
        for (const auto& name : taken) {
            name->Forget();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Limits, Limits,
                         ::testing::Combine(::testing::ValuesIn(kLimitCases),
                                            ::testing::Values(Route::Engine, Route::Converter)),
                         CaseName);

}  // namespace
}  // namespace tagsmith::reliability
