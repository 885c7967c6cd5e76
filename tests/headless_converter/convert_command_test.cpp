/*
 * Runs the converter in two ways and checks its exit status, its report text and the scripts left
 * on disk. The ConvertCommand tests call RunConvertCommand in this process through RunCommand,
 * which hands it three files as streams and returns what was written as a CommandRun. The
 * ConvertProgram tests, compiled only outside Windows, start the built program through a shell or
 * by fork and exec, so they also cover its real descriptors and exit code. Pages are laid out in a
 * TempFolder before a run, and expected scripts come from FormatScript, so what is pinned here is
 * which pages are converted and what is said about them.
 */
#include "convert_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// One run of the command with its standard streams caught in memory.
struct CommandRun {
    // Stays -1 when RunCommand gives up before the command starts, which matches none of the exit
    // statuses the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// Takes over `file` and closes it. The command leaves the position at the end of what it wrote, so
// the rewind is what makes the text readable; it is also the repositioning C requires between
// writing and reading the same stream.
std::string Drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char block[4096];
    // Appends by the count read, not as a C string, so a zero byte would be kept. A report of 5000
    // bytes comes as 4096 and then 904, and the read that gives 0 ends the loop.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
    }
    std::fclose(file);
    return text;
}

// `typed` is what the command finds on its standard input, and `terminal` is only what it is told
// about that input. The input is a plain file either way, so the answers of a person at a terminal
// can be tested without one.
CommandRun RunCommand(const std::vector<std::string>& arguments, bool terminal = false,
                      const std::string& typed = "") {
    // Files of a folder of its own: the Windows runtime's tmpfile() makes its files in the
    // drive's root and fails at times when several tests make them at once.
    const TempFolder streams;
    // Each stream is written by one side and read by the other, hence "w+". The "b" keeps line
    // ends as they are on Windows too, so reports can be compared byte for byte.
    std::FILE* in = std::fopen((streams / "in").c_str(), "w+b");
    std::FILE* out = std::fopen((streams / "out").c_str(), "w+b");
    std::FILE* err = std::fopen((streams / "err").c_str(), "w+b");
    // ADD_FAILURE is used because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns a CommandRun.
    if (in == nullptr || out == nullptr || err == nullptr) {
        ADD_FAILURE() << "cannot make the streams of a run in " << streams.Path();
        // Some of the three may have opened although another did not; fclose must not be given a
        // null pointer.
        for (std::FILE* file : {in, out, err}) {
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        return {};
    }
    std::fputs(typed.c_str(), in);
    // Without this the command would start reading behind the typed text and meet the end of input
    // at once.
    std::rewind(in);
    CommandRun run;
    run.status = RunConvertCommand(
        arguments, {.input = in, .output = out, .errors = err, .input_is_terminal = terminal});
    // All three files are closed by the time `streams` is destroyed at the return; `run` holds its
    // own copies of the text.
    std::fclose(in);
    run.out = Drain(out);
    run.err = Drain(err);
    return run;
}

// In a log each page is one line; --verbose adds every step.
TEST(ConvertCommand, WritesEachScriptAndReportsOneLineEach) {
    // `scripts_exist` puts an old script beside both pages before the run, and `verbose` says that
    // the steps are expected in the report. Both must agree with `options`, from which nothing is
    // derived.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool scripts_exist;
        bool verbose;
    };
    const Case cases[] = {
        {"log", {}, false, false},
        {"log/verbose", {"--verbose"}, false, true},
        {"log/replacing", {"--yes"}, true, false},
        {"log/replacing/verbose", {"-v", "--yes"}, true, true},
    };
    const std::string me = "tagsmith-convert: ";
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "a.html", "A");
        WriteFile(folder / "b.htm", "B");
        // Built in the order of the arguments, since the whole report is compared. For
        // "log/replacing/verbose" each page gives four lines (validating, replacing, processing,
        // created), eight in all; for "log" each gives one, two in all.
        std::string expected;
        for (const char* stem : {"a", "b"}) {
            const std::string script = folder / (std::string(stem) + ".pl");
            if (c.scripts_exist) {
                // Text that FormatScript would not give for these pages, so a script that was left
                // alone cannot pass for a new one.
                WriteFile(script, "old");
            }
            if (c.verbose) {
                expected += me + "Validating...\n";
                // The conditional is the whole right side of +=, so nothing is added when there
                // was no script to replace.
                expected += c.scripts_exist ? me + "replacing " + script + "\n" : "";
                expected += me + "Processing...\n";
            }
            expected += me + "Created PERL File: " + script + "\n";
        }
        auto arguments = c.options;
        arguments.push_back(folder / "a.html");
        arguments.push_back(folder / "b.htm");
        const CommandRun run = RunCommand(arguments);
        EXPECT_EQ(run.status, kExitAllConverted) << c.name;
        EXPECT_EQ(ReadFile(folder / "a.pl"), FormatScript("A")) << c.name;
        EXPECT_EQ(ReadFile(folder / "b.pl"), FormatScript("B")) << c.name;
        // Equality, not a search: under "log/replacing" a note about the replaced script would
        // fail here, because only --verbose may add it.
        EXPECT_EQ(run.err, expected) << c.name;
    }
}

// The missing page comes first, so this also shows that a failure does not stop the pages after it
// from being converted.
TEST(ConvertCommand, AnyFileWithoutItsScriptMakesTheStatusOne) {
    TempFolder folder;
    WriteFile(folder / "a.html", "A");
    const CommandRun run = RunCommand({folder / "missing.html", folder / "a.html"});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_EQ(ReadFile(folder / "a.pl"), FormatScript("A"));
    // The newline is part of the text looked for, so the line has to end right after the page's
    // path.
    EXPECT_NE(run.err.find("tagsmith-convert: ERROR: File Not Found: " + (folder / "missing.html") +
                           "\n"),
              std::string::npos);
}

// The script is there before each run, so converting always raises the question whether to replace
// it. A declined page leaves the old script as it was and makes the status kExitSomeFailed.
TEST(ConvertCommand, QuestionsAreAnsweredByYesByTheTerminalOrDeclined) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool terminal;
        const char* typed;
        bool replaced;
    };
    // Only a "y" typed at a terminal or --yes replaces the script; an empty line and the end of
    // input both count as no. The last row has a "y" waiting on an input that is no terminal, and
    // it must not be taken for an answer.
    const Case cases[] = {
        {"yes_option", {"--yes", "--verbose"}, false, "", true},
        {"terminal/y", {}, true, "y\n", true},
        {"terminal/enter", {}, true, "\n", false},
        {"terminal/eof", {}, true, "", false},
        {"no_terminal", {}, false, "y\n", false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "a.html", "A");
        WriteFile(folder / "a.pl", "old");
        auto arguments = c.options;
        arguments.push_back(folder / "a.html");
        const CommandRun run = RunCommand(arguments, c.terminal, c.typed);
        EXPECT_EQ(run.status, c.replaced ? kExitAllConverted : kExitSomeFailed) << c.name;
        EXPECT_EQ(ReadFile(folder / "a.pl"), c.replaced ? FormatScript("A") : "old") << c.name;
        // Asked, the question is one line; answered by --yes, it is a plain note.
        const std::string shown =
            c.options.empty()
                ? "tagsmith-convert: ERROR: File already exists ! " + (folder / "a.pl")
                : "tagsmith-convert: replacing " + (folder / "a.pl") + "\n";
        // The question is looked for without a newline after it, as a prompt may follow on the
        // same line; the note under --yes must end there.
        EXPECT_NE(run.err.find(shown), std::string::npos) << c.name << "\n" << run.err;
        // Only the --yes row has options. With the answer given beforehand nothing went wrong, so
        // the word ERROR may not appear at all.
        if (!c.options.empty()) {
            EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << c.name << "\n" << run.err;
        }
    }
}

// Each typed line answers one question, whatever its length.
TEST(ConvertCommand, EachTypedLineIsOneAnswer) {
    // Both pages have an old script, so a run asks two questions. The two flags say which of them
    // `typed` answers with yes.
    struct Case {
        const char* name;
        std::string typed;
        bool first_replaced;
        bool second_replaced;
    };
    // The lengths catch a reader that takes a line in pieces. In the first row a piece of 63
    // characters would leave "yes" as the next answer and b.pl would be replaced; read whole, the
    // line is a no and the following "n" is the second answer. The third row has no line end: its
    // one long answer counts as yes for a.pl, and b.pl then meets the end of input, which is a no.
    const Case cases[] = {
        {"long_no_then_no", std::string(63, 'n') + "yes\nn\n", false, false},
        {"long_no_then_yes", std::string(500, 'n') + "y\ny\n", false, true},
        {"long_yes_then_eof", "y" + std::string(4000, 'e') + "s", true, false},
        {"yes_then_long_no", "yes\n" + std::string(64, 'n') + "y\n", true, false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const char* name : {"a", "b"}) {
            // Each page holds its own name, so the two scripts differ and an answer applied to the
            // wrong page shows in the files.
            WriteFile(folder / (std::string(name) + ".html"), name);
            WriteFile(folder / (std::string(name) + ".pl"), "old");
        }
        // The status is not looked at: it is the same whichever page was declined, while the
        // scripts tell the two apart.
        RunCommand({folder / "a.html", folder / "b.html"}, true, c.typed);
        EXPECT_EQ(ReadFile(folder / "a.pl"), c.first_replaced ? FormatScript("a") : "old")
            << c.name;
        EXPECT_EQ(ReadFile(folder / "b.pl"), c.second_replaced ? FormatScript("b") : "old")
            << c.name;
    }
}

// The lines of standard error without the program's name before each.
std::vector<std::string> ReportLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream stream(err);
    const std::string me = "tagsmith-convert: ";
    for (std::string line; std::getline(stream, line);) {
        // rfind with position 0 can match only at the start, which makes it a test for a prefix:
        // "tagsmith-convert: Validating..." becomes "Validating...".
        lines.push_back(line.rfind(me, 0) == 0 ? line.substr(me.size()) : "(no name) " + line);
    }
    return lines;
}

// Each failure is told once, then its reason once: never the message and then its status.
TEST(ConvertCommand, EachFailureIsOneLineAndItsReasonOneMore) {
    // The three flags describe what surrounds the run: a folder where the script should go, an old
    // script there, and whether the input is called a terminal. The input is empty in every row,
    // so a question that is asked ends as a no.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* page;
        bool script_is_folder;
        bool script_exists;
        bool terminal;
        std::vector<std::string> expected;  // "@" stands for the folder
    };
    // A missing page is told in one line with no reason after it, and under --verbose the run
    // stops before "Processing...". The last row ends its question with the prompt "[y/N] " and
    // still has the next message on a line of its own, although no typed newline ended the prompt.
    const Case cases[] = {
        {"page/missing",
         {},
         "gone.html",
         false,
         false,
         false,
         {"ERROR: File Not Found: @/gone.html"}},
        {"page/missing/verbose",
         {"--verbose"},
         "gone.html",
         false,
         false,
         false,
         {"Validating...", "ERROR: File Not Found: @/gone.html"}},
        {"script/folder",
         {"--yes"},
         "a.html",
         true,
         false,
         false,
         {"ERROR: Unable to Open File: @/a.html", "@/a.pl: Is a directory"}},
        {"script/exists/declined",
         {},
         "a.html",
         false,
         true,
         false,
         {"ERROR: File already exists ! @/a.pl", "@/a.html not converted: the answer was no"}},
        {"type/declined",
         {},
         "notes.md",
         false,
         false,
         false,
         {"ERROR: Unrecognized file type : \"md\" [@/notes.md] Continue Tagsmithing this file?",
          "@/notes.md not converted: the answer was no"}},
        {"type/declined/terminal_eof",
         {},
         "notes.md",
         false,
         false,
         true,
         {"ERROR: Unrecognized file type : \"md\" [@/notes.md] Continue Tagsmithing this file? "
          "[y/N] ",
          "@/notes.md not converted: the answer was no"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // Cuts at the first dot to find the script's name: "a.html" gives "a" and "notes.md" gives
        // "notes". Page names in the table therefore hold one dot each.
        const std::string stem = std::string(c.page).substr(0, std::string(c.page).find('.'));
        // "gone.html" is the name that stands for a missing page; a row with another name gets its
        // page written.
        if (std::string(c.page) != "gone.html") {
            WriteFile(folder / c.page, "P");
        }
        if (c.script_is_folder) {
            // A folder of the script's name cannot be opened for writing, which makes a failure
            // that does not depend on the user's rights, as a read-only file would.
            std::filesystem::create_directory(folder / (stem + ".pl"));
        }
        if (c.script_exists) {
            WriteFile(folder / (stem + ".pl"), "old");
        }
        auto arguments = c.options;
        arguments.push_back(folder / c.page);
        const CommandRun run = RunCommand(arguments, c.terminal, "");
        EXPECT_EQ(run.status, kExitSomeFailed) << c.name;
        std::vector<std::string> expected;
        // Copied by value because the placeholder is replaced in place and the table is const.
        for (std::string line : c.expected) {
            // The search begins at the front again after each replacement, so it relies on a
            // folder path without "@".
            for (auto at = line.find('@'); at != std::string::npos; at = line.find('@')) {
                line.replace(at, 1, folder.Path());
            }
            expected.push_back(line);
        }
        // Comparing the whole list rejects a repeated message or an added status line, which a
        // search for single lines would let pass.
        EXPECT_EQ(ReportLines(run.err), expected) << c.name << "\n" << run.err;
    }
}

TEST(ConvertCommand, OtherTypeUnderYesIsAPlainNote) {
    TempFolder folder;
    WriteFile(folder / "notes.md", "N");
    // --yes settles the question about the type and --verbose asks for the steps, so the note is
    // expected where the question would have been.
    const CommandRun run = RunCommand({"--yes", "--verbose", folder / "notes.md"});
    EXPECT_EQ(run.status, kExitAllConverted);
    EXPECT_NE(run.err.find("tagsmith-convert: converting " + (folder / "notes.md") +
                           " although its type is not recognised\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << run.err;
}

// After the failure report, one line tells the system's reason and the file it concerns.
TEST(ConvertCommand, FailureReportEndsWithTheReasonAndItsFile) {
    // Two pages fail in different ways in one run: site.html because its script's place is taken
    // by a folder, mem.html because reading it fails. In the first the reason names the script, in
    // the second the page.
    TempFolder folder;
    WriteFile(folder / "site.html", "S");
    std::filesystem::create_directory(folder / "site.pl");
    std::vector<std::string> arguments = {"--yes", folder / "site.html"};
#ifndef _WIN32
    // The link opens like a file, but reading it from the start means reading address 0 of the
    // process, which is not mapped, so the read fails with an input/output error after a
    // successful open.
    ASSERT_EQ(::symlink("/proc/self/mem", (folder / "mem.html").c_str()), 0);
    arguments.push_back(folder / "mem.html");
#endif
    const CommandRun run = RunCommand(arguments);
    EXPECT_EQ(run.status, kExitSomeFailed);
    const std::string me = "tagsmith-convert: ";
    // Both lines are looked for as one text, so the reason has to follow directly after its own
    // message, with no other page's line between.
    EXPECT_NE(run.err.find(me + "ERROR: Unable to Open File: " + (folder / "site.html") + "\n" +
                           me + (folder / "site.pl") + ": Is a directory\n"),
              std::string::npos)
        << run.err;
#ifndef _WIN32
    // A page that fails while it is read: /proc is Linux's.
    EXPECT_NE(run.err.find(me + "ERROR: Unable to Open File: " + (folder / "mem.html") + "\n" + me +
                           (folder / "mem.html") + ": Input/output error\n"),
              std::string::npos)
        << run.err;
#endif
}

// A name that holds control characters never breaks a report in two: each message is one
// line after the program's name, the name shown escaped as GNU tools quote names.
TEST(ConvertCommand, ControlCharactersInNamesAreShownEscaped) {
#ifndef _WIN32
    // Windows takes no control character in a file's name, and "\" there separates folders.
    enum class Script { None, Old, Folder };  // an old one asks the question
    // The name in `page` holds the real control characters, while `shown` holds the escaped form:
    // "\\n" in the source is a backslash and an "n" in the report. "@" stands for the folder.
    struct Case {
        const char* shape;
        std::string page;  // its name in the folder
        bool page_exists;
        Script script;
        std::vector<std::string> options;
        std::string shown;  // a line the report must hold, after the folder's path
    };
    // Newline, carriage return and tab get their letter, and the escape character its three octal
    // digits, \033. A backslash is doubled, or a name holding a backslash and "n" would look the
    // same as one holding a newline. The rows cover created, missing, declined, replaced and
    // failed pages, as each message shows the name itself.
    const Case cases[] = {
        {"created/newline", "n\nl.html", true, Script::None, {}, "Created PERL File: @/n\\nl.pl"},
        {"created/carriage_return",
         "c\rr.html",
         true,
         Script::None,
         {},
         "Created PERL File: @/c\\rr.pl"},
        {"created/escape",
         "e\x1b[31m.html",
         true,
         Script::None,
         {},
         "Created PERL File: @/e\\033[31m.pl"},
        {"created/tab_and_backslash",
         "t\tb\\s.html",
         true,
         Script::None,
         {},
         "Created PERL File: @/t\\tb\\\\s.pl"},
        {"created/crlf", "w\r\nx.html", true, Script::None, {}, "Created PERL File: @/w\\r\\nx.pl"},
        {"not_found/newline",
         "gone\n.html",
         false,
         Script::None,
         {},
         "ERROR: File Not Found: @/gone\\n.html"},
        {"declined/newline",
         "q\n.html",
         true,
         Script::Old,
         {},
         "ERROR: File already exists ! @/q\\n.pl"},
        {"replacing/newline",
         "r\n.html",
         true,
         Script::Old,
         {"--yes", "--verbose"},
         "replacing @/r\\n.pl"},
        {"other_type/newline",
         "o\n.md",
         true,
         Script::None,
         {"--yes", "--verbose"},
         "converting @/o\\n.md although its type is not recognised"},
        {"reason/newline",
         "f\n.html",
         true,
         Script::Folder,
         {"--yes"},
         "@/f\\n.pl: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        const std::string page = folder / c.page;
        // Cuts at the last dot, since the folder's path may hold dots as well: "n\nl.html" leads
        // to "n\nl.pl", with the newline kept in the real name.
        const std::string script = page.substr(0, page.rfind('.')) + ".pl";
        if (c.page_exists) {
            WriteFile(page, "P");
        }
        if (c.script == Script::Old) {
            WriteFile(script, "old");
        } else if (c.script == Script::Folder) {
            std::filesystem::create_directory(script);
        }
        std::vector<std::string> arguments = c.options;
        arguments.push_back(page);
        const CommandRun run = RunCommand(arguments);
        std::string shown = c.shown;
        // Each `shown` needs its "@": without one find gives npos and replace throws
        // std::out_of_range.
        shown.replace(shown.find('@'), 1, folder.Path());
        std::istringstream lines(run.err);
        bool found = false;
        for (std::string line; std::getline(lines, line);) {
            // Applied to every line, not just the one looked for: a raw newline from a name would
            // leave the rest of the name as a line without the program's name.
            EXPECT_TRUE(line.starts_with("tagsmith-convert: ")) << "a line of its own: " << line;
            found = found || line.find(shown) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no line holds " << shown << "\n" << run.err;
    }
#endif
    // Here the newline is in an option, not in a file's name, so this check runs on Windows too.
    const CommandRun unknown = RunCommand({"--x\ny", "a.html"});
    EXPECT_NE(unknown.err.find("tagsmith-convert: unknown option '--x\\ny'\n"), std::string::npos)
        << unknown.err;
}

// A name without an extension counts as an unrecognised type, and its script's name is made by
// adding ".pl" to the whole name.
TEST(ConvertCommand, OtherTypesAreConvertedOnlyWhenConfirmed) {
    TempFolder folder;
    WriteFile(folder / "README", "R");
    EXPECT_EQ(RunCommand({folder / "README"}).status, kExitSomeFailed);
    // Has to be checked before the next run, which creates this very file.
    EXPECT_FALSE(std::filesystem::exists(folder / "README.pl"));
    EXPECT_EQ(RunCommand({"--yes", folder / "README"}).status, kExitAllConverted);
    EXPECT_EQ(ReadFile(folder / "README.pl"), FormatScript("R"));
}

// Help that was asked for goes to standard output with a status of success, while the usage text
// after a wrong call goes to standard error with kExitUsage.
TEST(ConvertCommand, UsageHelpAndVersion) {
    const CommandRun none = RunCommand({});
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_NE(none.err.find("Usage: tagsmith-convert [--yes] [--verbose] FILE..."),
              std::string::npos);
    const CommandRun unknown = RunCommand({"--frobnicate", "x.html"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("unknown option '--frobnicate'"), std::string::npos);
    const CommandRun help = RunCommand({"--help"});
    EXPECT_EQ(help.status, kExitAllConverted);
    EXPECT_EQ(help.out.rfind("Usage: tagsmith-convert", 0), 0u);
    EXPECT_EQ(RunCommand({"--version"}).out,
              "tagsmith-convert (Tagsmith) 1.0.0\nCopyright The Tagsmith Team\nLicense: MIT\n");
}

TEST(ConvertCommand, ArgumentsAfterDoubleDashAreFiles) {
    TempFolder folder;
    const auto previous = std::filesystem::current_path();
    // The page must be given by a bare name that starts with dashes, as a full path would never
    // look like an option. The current folder belongs to the whole process, so it is put back
    // before any check and the script is then read by its full path.
    std::filesystem::current_path(folder.Path());
    WriteFile("--yes.html", "D");
    const CommandRun run = RunCommand({"--", "--yes.html"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(run.status, kExitAllConverted);
    EXPECT_EQ(ReadFile(folder / "--yes.pl"), FormatScript("D"));
}

// A run of many pages of every outcome, converted several at once, tells and does for
// each page exactly what a run of that page alone does, in the files' order: a question
// is answered for its own page, each report stays whole and in its place.
TEST(ConvertCommand, ManyPagesAtOnceGiveWhatEachPageAloneGives) {
    // Each page's shape, in turn: what is there before the run.
    const std::vector<std::function<void(const std::string&)>> shapes = {
        [](const std::string& base) { WriteFile(base + ".html", "<p class=\"n\">new</p>\r\n"); },
        [](const std::string& base) {
            // The page holds its own path, so no two of these scripts are equal and text that
            // landed in another page's script would be noticed.
            WriteFile(base + ".html", base + "\r\n\"q\"");
            WriteFile(base + ".pl", "old script");
        },
        [](const std::string&) {},  // missing page
        [](const std::string& base) { WriteFile(base + ".xyz", "other type"); },
        [](const std::string& base) {
            // ASSERT_TRUE works here because the lambda returns nothing; a failure leaves just the
            // lambda and the test carries on.
            ASSERT_TRUE(std::filesystem::create_directory(base + ".html"));
        },
        [](const std::string& base) {
            WriteFile(base + ".htm", "script is a folder");
            ASSERT_TRUE(std::filesystem::create_directory(base + ".pl"));
        },
    };
    // Goes with `shapes` index by index, so the two must keep the same length and order. Page 9
    // has shape 9 % 6 = 3 and becomes "p9.xyz". The missing page needs an extension too, as it is
    // still passed to the run.
    const std::vector<std::string> extensions = {".html", ".html", ".html",
                                                 ".xyz",  ".html", ".htm"};
    constexpr std::size_t kPages = 120;  // many more than are converted at once
    for (const bool yes : {true, false}) {
        TempFolder folder;
        std::vector<std::string> files;
        // Makes the folder anew under the same names each time. Reports contain full paths, so the
        // single runs and the common run can only be compared byte for byte if their paths agree.
        const auto lay_out = [&] {
            std::filesystem::remove_all(folder / "site");
            std::filesystem::create_directory(folder / "site");
            files.clear();
            for (std::size_t i = 0; i < kPages; ++i) {
                const std::string base = folder / ("site/p" + std::to_string(i));
                shapes[i % shapes.size()](base);
                files.push_back(base + extensions[i % shapes.size()]);
            }
        };
        const std::vector<std::string> options =
            yes ? std::vector<std::string>{"--yes"} : std::vector<std::string>{};
        lay_out();
        std::string alone_report;
        int alone_status = kExitAllConverted;
        for (const std::string& file : files) {
            auto arguments = options;
            arguments.push_back(file);
            const CommandRun run = RunCommand(arguments);
            alone_report += run.err;
            // A higher status is the worse one, so the largest over the single runs is what the
            // common run should return.
            alone_status = std::max(alone_status, run.status);
        }
        // Keyed by path because a directory is listed in no fixed order. The pages are collected
        // along with the scripts, so a changed page would show as well; the folders that some
        // shapes make are passed over.
        std::map<std::string, std::string> alone_scripts;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "site")) {
            if (entry.is_regular_file()) {
                alone_scripts[entry.path().string()] = ReadFile(entry.path().string());
            }
        }

        // The single runs have left scripts behind, and these would raise questions and notes in
        // the common run that the single runs never had.
        lay_out();
        auto arguments = options;
        arguments.insert(arguments.end(), files.begin(), files.end());
        const CommandRun run = RunCommand(arguments);
        const char* name = yes ? "yes" : "no_terminal";
        EXPECT_EQ(run.status, alone_status) << name;
        // The single reports were joined in the order of the files, so this fails if a page's
        // lines are out of place, split or mixed with another's.
        EXPECT_EQ(run.err, alone_report) << name;
        std::map<std::string, std::string> scripts;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "site")) {
            if (entry.is_regular_file()) {
                scripts[entry.path().string()] = ReadFile(entry.path().string());
            }
        }
        EXPECT_EQ(scripts, alone_scripts) << name;
    }
}

// The program itself, started as a shell starts it: its arguments reach the command and its
// status is the exit code. On Windows the program has tests of
// its own (windows/convert_program_test.cpp).
#ifndef _WIN32
TEST(ConvertProgram, ExitStatusTellsWhetherEveryFileGotItsScript) {
    TempFolder folder;
    WriteFile(folder / "index.html", "<p>\r\n");
    const std::string program = TAGSMITH_CONVERT_PROGRAM;
    // std::system returns a wait status, not the exit code, so WEXITSTATUS has to take the code
    // out of it.
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (program + " '" + (folder / "index.html") + "' 2>/dev/null </dev/null").c_str())),
              0);
    EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript("<p>\r\n"));
    EXPECT_EQ(WEXITSTATUS(std::system((program + " 2>/dev/null").c_str())), 2);
}

// How the program's standard streams are left before it starts.
enum class Streams { ErrorsClosed, OutputAndErrorsClosed, AllClosed, ErrorsBrokenPipe };

// Runs the program on `page` with its streams so; returns its wait status.
int RunWithStreams(const std::string& page, Streams streams) {
    const std::string program = TAGSMITH_CONVERT_PROGRAM;
    // The child sets up its descriptors and turns into the program. It leaves by _exit when that
    // fails, so it never returns into the test as a second copy; 125 and 126 then show in the wait
    // status as failures of the setup or of the exec.
    const pid_t child = ::fork();
    if (child == 0) {
        int broken[2];
        // The cases fall through on purpose, each closing one stream more than the next: AllClosed
        // closes descriptors 0, 1 and 2, OutputAndErrorsClosed 1 and 2, ErrorsClosed just 2.
        switch (streams) {
            case Streams::AllClosed:
                ::close(STDIN_FILENO);
                [[fallthrough]];
            case Streams::OutputAndErrorsClosed:
                ::close(STDOUT_FILENO);
                [[fallthrough]];
            case Streams::ErrorsClosed:
                ::close(STDERR_FILENO);
                break;
            case Streams::ErrorsBrokenPipe:  // nobody reads: the first line meets EPIPE
                // The pipe is made after the fork, so the parent holds no copy of its reading end
                // and closing it here leaves no reader at all.
                if (::pipe(broken) != 0 || ::dup2(broken[1], STDERR_FILENO) < 0) {
                    ::_exit(125);
                }
                ::close(broken[0]);
                break;
        }
        ::execl(program.c_str(), program.c_str(), "--yes", page.c_str(), nullptr);
        ::_exit(126);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Whatever became of its standard streams, the program converts, writes nothing into
// the files it opens and tells the outcome by its exit status.
TEST(ConvertProgram, ConvertsWithClosedOrBrokenStandardStreams) {
    // A newly opened file gets the lowest free descriptor. With the standard ones closed, a page
    // or script could become descriptor 1 or 2 and take in the report, which the checks of both
    // files below would show.
    const Streams cases[] = {Streams::ErrorsClosed, Streams::OutputAndErrorsClosed,
                             Streams::AllClosed, Streams::ErrorsBrokenPipe};
    for (const Streams streams : cases) {
        TempFolder folder;
        WriteFile(folder / "index.html", "<p>\r\n");
        WriteFile(folder / "index.pl", "old");
        const int status = RunWithStreams(folder / "index.html", streams);
        // WIFEXITED comes first because a program killed by SIGPIPE has no exit code to read.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << static_cast<int>(streams) << ": wait status " << status;
        EXPECT_EQ(ReadFile(folder / "index.html"), "<p>\r\n") << static_cast<int>(streams);
        EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript("<p>\r\n"))
            << static_cast<int>(streams);
        // The page and its script, and nothing else left behind in the folder.
        EXPECT_EQ(folder.Names().size(), 2u) << static_cast<int>(streams);
    }
}

// Runs that share one log, as `xargs -P` gives them: each line reaches it whole, never
// mixed with another run's line.
TEST(ConvertProgram, RunsSharingOneLogWriteWholeLines) {
    constexpr int kRuns = 4;
    constexpr int kPagesEach = 40;
    TempFolder folder;
    // The two step lines are the same for every page, so the set holds 2 + 4 * 40 = 162 different
    // lines.
    std::set<std::string> expected = {"tagsmith-convert: Validating...",
                                      "tagsmith-convert: Processing..."};
    std::vector<std::vector<std::string>> pages(kRuns);
    for (int run = 0; run < kRuns; ++run) {
        for (int page = 0; page < kPagesEach; ++page) {
            // Numbered through all runs, so no two runs share a page: page 5 of run 2 is p85.
            const std::string name = folder / ("p" + std::to_string(run * kPagesEach + page));
            WriteFile(name + ".html", "<p>\n");
            pages[run].push_back(name + ".html");
            expected.insert("tagsmith-convert: Created PERL File: " + name + ".pl");
        }
    }
    const std::string log = folder / "log";
    // Opened once, before the forks, and inherited by each child. O_APPEND puts every write at the
    // current end of the log, so runs do not overwrite each other; whole lines then depend on the
    // program writing each in one piece.
    const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(log_fd, 0);
    const std::string program = TAGSMITH_CONVERT_PROGRAM;
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(log_fd, STDERR_FILENO);
            // execv wants pointers to non-const characters but does not change them. The strings
            // belong to `program` and `pages`, which outlive the call, and the list has to end
            // with a null pointer.
            std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                       const_cast<char*>("--verbose")};
            for (const std::string& page : pages[run]) {
                argv.push_back(const_cast<char*>(page.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(126);
        }
        children.push_back(child);
    }
    ::close(log_fd);
    // Waiting starts only after all the children have been started, or the runs would follow one
    // another and never compete for the log.
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::istringstream lines(ReadFile(log));
    int count = 0;
    std::vector<std::string> broken;
    for (std::string line; std::getline(lines, line); ++count) {
        if (expected.count(line) == 0) {
            broken.push_back(line);
        }
    }
    // Three lines per page make 4 * 40 * 3 = 480. The set alone would miss a line that was lost or
    // written twice; the count catches either.
    EXPECT_EQ(count, kRuns * kPagesEach * 3);
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(broken.empty()) << broken.size() << " mixed lines, first: " << broken.front();
}
#endif

}  // namespace
}  // namespace tagsmith
