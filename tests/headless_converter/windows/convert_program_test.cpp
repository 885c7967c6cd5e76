// tagsmith-convert.exe started as a Windows console starts it (see started_program.h).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "started_program.h"
#include "temp_folder.h"
#include "windows/wide_text.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<p class=\"x\">Hi</p>\r\n";

std::filesystem::path PathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

struct ProgramRun {
    DWORD status = 0;
    std::string errors;
};

// Runs the program in `folder` with `arguments`; standard input is NUL, so every question
// is declined.
ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& arguments) {
    const testing::StartedProgram program(TAGSMITH_CONVERT_PROGRAM, folder, arguments);
    const DWORD status = program.Wait();
    return {status, program.Log()};
}

// Pages named as users name them: with either separator, relative or whole, in any
// script. Each script lands beside its page, and no hidden file is left.
TEST(ConvertProgramOnWindows, ConvertsPagesBesideThemselvesHoweverTheyAreNamed) {
    struct Case {
        const char* shape;
        std::string folder;  // under the temporary folder
        std::string name;    // the page's name in it, without ".html"
        bool whole_path;     // named by its whole path, else relative to the current folder
        char separator;
    };
    const std::string cyrillic = "\xd1\x81\xd1\x82\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x86\xd0\xb0";
    const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac";
    const Case cases[] = {
        {"relative/slashes", "sub/dir", "page", false, '/'},
        {"relative/backslashes", "sub\\dir", "page", false, '\\'},
        {"whole/slashes", "site", "index", true, '/'},
        {"whole/backslashes", "site", "index", true, '\\'},
        {"cyrillic/relative", cyrillic, cyrillic, false, '/'},
        {"japanese/whole", japanese, japanese, true, '\\'},
        {"bare_name", "", "index", false, '/'},
    };
    for (const Case& c : cases) {
        TempFolder root;
        const std::filesystem::path folder = PathOf(root.Path()) / PathOf(c.folder);
        std::filesystem::create_directories(folder);
        const std::string page_in_folder = Utf8Of(folder / PathOf(c.name + ".html"));
        WriteFile(page_in_folder, kPage);
        std::string named =
            c.folder.empty() ? c.name + ".html" : c.folder + c.separator + c.name + ".html";
        if (c.whole_path) {
            named = root.Path() + c.separator + named;
        }
        const ProgramRun run = RunProgram(root.Path(), {named});
        EXPECT_EQ(run.status, 0U) << c.shape << "\n" << run.errors;
        const std::string script = Utf8Of(folder / PathOf(c.name + ".pl"));
        EXPECT_EQ(ReadFile(script), FormatScript(kPage)) << c.shape;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            left.push_back(Utf8Of(entry.path().filename()));
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{c.name + ".html", c.name + ".pl"})) << c.shape;
        EXPECT_NE(run.errors.find("tagsmith-convert: Created PERL File: "), std::string::npos)
            << c.shape << "\n"
            << run.errors;
    }
}

// Without --yes and with nobody to ask, an existing script is kept and the status says so;
// --yes replaces it; a page that is missing or a usage error tell by their status too.
TEST(ConvertProgramOnWindows, ExitStatusAndReportTellTheOutcome) {
    struct Case {
        const char* shape;
        std::vector<std::string> arguments;
        bool page_exists;
        DWORD status;
        std::string script;  // afterwards
        std::string line;    // a line the report holds
    };
    const std::string created = FormatScript(kPage);
    const Case cases[] = {
        {"existing/declined", {"index.html"}, true, 1, "old", "File already exists ! index.pl"},
        {"existing/yes", {"--yes", "index.html"}, true, 0, created, "Created PERL File: index.pl"},
        {"missing_page", {"gone.html"}, false, 1, "old", "File Not Found: gone.html"},
        {"no_file", {}, true, 2, "old", "Usage: tagsmith-convert"},
        {"unknown_option",
         {"--frobnicate", "index.html"},
         true,
         2,
         "old",
         "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteFile(folder / "index.html", kPage);
        WriteFile(folder / "index.pl", "old");
        const ProgramRun run = RunProgram(folder.Path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.shape << "\n" << run.errors;
        EXPECT_EQ(ReadFile(folder / "index.pl"), c.script) << c.shape;
        EXPECT_NE(run.errors.find(c.line), std::string::npos) << c.shape << "\n" << run.errors;
        // NUL is a character device, as a console is, but nobody answers there.
        EXPECT_EQ(run.errors.find("[y/N]"), std::string::npos) << c.shape << "\n" << run.errors;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"})) << c.shape;
    }
}

// A failure is followed by the system's reason and the file it concerns.
TEST(ConvertProgramOnWindows, FailureReportEndsWithTheReasonAndItsFile) {
    TempFolder folder;
    WriteFile(folder / "index.html", kPage);
    WriteFile(folder / "index.pl", "old");
    ASSERT_NE(::SetFileAttributesW(Widen(folder / "index.pl").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const ProgramRun run = RunProgram(folder.Path(), {"--yes", "index.html"});
    ::SetFileAttributesW(Widen(folder / "index.pl").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(run.status, 1U);
    EXPECT_NE(run.errors.find("tagsmith-convert: ERROR: Unable to Open File: index.html\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("tagsmith-convert: index.pl: Permission denied\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadFile(folder / "index.pl"), "old");
}

// A run of many pages converts several of them at once, yet its log tells each page
// whole and in the files' order, a page that fails among them in its place, and each
// script is its own page's.
TEST(ConvertProgramOnWindows, ManyPagesAtOnceAreToldInTheFilesOrder) {
    constexpr int kPages = 150;  // many more than are converted at once
    const auto fails = [](int page) { return page % 7 == 3; };  // a read-only script
    TempFolder folder;
    std::vector<std::string> arguments{"--yes"};
    std::string expected;
    for (int page = 0; page < kPages; ++page) {
        const std::string name = "p" + std::to_string(page);
        WriteFile(folder / (name + ".html"), kPage + name + "\r\n");
        WriteFile(folder / (name + ".pl"), "old");
        arguments.push_back(name + ".html");
        if (fails(page)) {
            ASSERT_NE(::SetFileAttributesW(Widen(folder / (name + ".pl")).c_str(),
                                           FILE_ATTRIBUTE_READONLY),
                      0);
            expected += "tagsmith-convert: ERROR: Unable to Open File: " + name +
                        ".html\ntagsmith-convert: " + name + ".pl: Permission denied\n";
        } else {
            expected += "tagsmith-convert: Created PERL File: " + name + ".pl\n";
        }
    }
    const ProgramRun run = RunProgram(folder.Path(), arguments);
    EXPECT_EQ(run.status, 1U);
    EXPECT_EQ(run.errors, expected);
    for (int page = 0; page < kPages; ++page) {
        const std::string name = "p" + std::to_string(page);
        ::SetFileAttributesW(Widen(folder / (name + ".pl")).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFile(folder / (name + ".pl")),
                  fails(page) ? "old" : FormatScript(kPage + name + "\r\n"))
            << name;
    }
    EXPECT_EQ(folder.Names().size(), 2U * kPages) << "a hidden file is left";
}

// --stdout sends the script, byte for byte (its CR LF and lone CR untranslated), to a
// standard output that is a file, from a named page or from standard input ("-"); no file
// is made beside the page, and nothing but failures is reported.
TEST(ConvertProgramOnWindows, StandardOutputCarriesExactlyTheScript) {
    struct Case {
        const char* shape;
        std::vector<std::string> arguments;
        bool page_on_input;
        DWORD status;
        std::string out;   // standard output afterwards
        std::string line;  // a line the report holds; empty: the report is empty
    };
    const std::string page = kPage + "<b>\"two\"</b>\r<i>lone</i>\n";
    const std::string script = FormatScript(page);
    const Case cases[] = {
        {"named", {"--stdout", "index.html"}, false, 0, script, ""},
        {"standard_input", {"--stdout", "-"}, true, 0, script, ""},
        {"standard_input/empty", {"--stdout", "-"}, false, 0, FormatScript(""), ""},
        {"missing_page", {"--stdout", "gone.html"}, false, 1, "", "File Not Found: gone.html"},
        {"two_files", {"--stdout", "a.html", "b.html"}, false, 2, "", "--stdout takes one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        WriteFile(folder / "index.html", page);
        const std::string input = folder.Path() + ".in";
        WriteFile(input, c.page_on_input ? page : "");
        const testing::StartedProgram program(TAGSMITH_CONVERT_PROGRAM, folder.Path(), c.arguments,
                                              {.input = input, .output_apart = true});
        EXPECT_EQ(program.Wait(), c.status) << program.Log();
        EXPECT_EQ(program.Output(), c.out);
        if (c.line.empty()) {
            EXPECT_EQ(program.Log(), "");
        } else {
            EXPECT_NE(program.Log().find(c.line), std::string::npos) << program.Log();
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html"}));
        std::filesystem::remove(PathOf(input));
    }
}

// A program that converts a large page over an old script and is ended, once it reports
// that it writes, by `end`: the old script or the whole new one is left, and no hidden file.
// Its exit status; STILL_ACTIVE when `end` could not be delivered.
DWORD EndWhileWriting(const std::function<bool(const testing::StartedProgram&)>& end) {
    TempFolder folder;
    std::string page;
    while (page.size() < 64 * 1024 * 1024) {
        page += "<p class=\"row\">" + std::to_string(page.size()) + "</p>\r\n";
    }
    WriteFile(folder / "index.html", page);
    WriteFile(folder / "index.pl", "old");
    const testing::StartedProgram program(TAGSMITH_CONVERT_PROGRAM, folder.Path(),
                                          {"--yes", "--verbose", "index.html"});
    while (program.Log().find("Processing...") == std::string::npos &&
           program.Wait(10) == STILL_ACTIVE) {
    }
    if (!end(program)) {
        return STILL_ACTIVE;
    }
    const DWORD status = program.Wait();
    EXPECT_TRUE(status == 0 || status == STATUS_CONTROL_C_EXIT) << status;
    const std::string script = ReadFile(folder / "index.pl");
    EXPECT_TRUE(script == "old" || script == FormatScript(page))
        << "status " << status << ", a script of " << script.size() << " bytes";
    // The hidden file goes when the ended process's last handle on it is closed, which
    // under wine can come a moment after its status: it is given a second to go.
    const std::vector<std::string> left{"index.html", "index.pl"};
    for (int wait = 0; wait < 100 && folder.Names() != left; ++wait) {
        ::Sleep(10);
    }
    EXPECT_EQ(folder.Names(), left);
    return status;
}

// Ctrl-C while a large page is converted ends the program, never in the middle of putting
// the script in place.
TEST(ConvertProgramOnWindows, InterruptLeavesAWholeScriptAndNoHiddenFile) {
    if (EndWhileWriting([](const testing::StartedProgram& p) { return p.Interrupt(); }) ==
        STILL_ACTIVE) {
        GTEST_SKIP() << "the program has no console to send Ctrl-C through";
    }
}

// So do Ctrl-Break, a closed console, a log-off and a shutdown, which the system hands to
// the program on a thread of its own.
TEST(ConvertProgramOnWindows, ClosedConsoleLeavesAWholeScriptAndNoHiddenFile) {
    struct Event {
        const char* shape;
        DWORD event;
    };
    const Event events[] = {
        {"break", CTRL_BREAK_EVENT},
        {"close", CTRL_CLOSE_EVENT},
        {"logoff", CTRL_LOGOFF_EVENT},
        {"shutdown", CTRL_SHUTDOWN_EVENT},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.shape);
        EXPECT_NE(EndWhileWriting([&e](const testing::StartedProgram& p) {
                      return p.RaiseConsoleEvent(e.event);
                  }),
                  static_cast<DWORD>(STILL_ACTIVE))
            << "not delivered: error " << ::GetLastError();
    }
}

}  // namespace
}  // namespace tagsmith
