#include "convert_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "script_formatter.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// One run of the command with its standard streams caught in memory.
struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, got);
    }
    std::fclose(file);
    return text;
}

CommandRun RunCommand(const std::vector<std::string>& arguments, bool terminal = false,
                      const std::string& typed = "") {
    std::FILE* in = std::tmpfile();
    std::fputs(typed.c_str(), in);
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CommandRun run;
    run.status = RunConvertCommand(arguments, terminal, in, out, err);
    std::fclose(in);
    run.out = Drain(out);
    run.err = Drain(err);
    return run;
}

TEST(ConvertCommand, WritesEachScriptAndReportsOneLineEach) {
    TempFolder folder;
    WriteFile(folder / "a.html", "A");
    WriteFile(folder / "b.htm", "B");
    const CommandRun run = RunCommand({folder / "a.html", folder / "b.htm"});
    EXPECT_EQ(run.status, kExitAllConverted);
    EXPECT_EQ(ReadFile(folder / "a.pl"), FormatScript("A"));
    EXPECT_EQ(ReadFile(folder / "b.pl"), FormatScript("B"));
    EXPECT_EQ(run.err,
              "Validating...\nProcessing...\nCreated PERL File: " + (folder / "a.pl") +
                  "\nValidating...\nProcessing...\nCreated PERL File: " + (folder / "b.pl") + "\n");
}

TEST(ConvertCommand, AnyFileWithoutItsScriptMakesTheStatusOne) {
    TempFolder folder;
    WriteFile(folder / "a.html", "A");
    const CommandRun run = RunCommand({folder / "missing.html", folder / "a.html"});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_EQ(ReadFile(folder / "a.pl"), FormatScript("A"));
    EXPECT_NE(run.err.find("ERROR: File Not Found: \n" + (folder / "missing.html") + "\n"),
              std::string::npos);
}

TEST(ConvertCommand, QuestionsAreAnsweredByYesByTheTerminalOrDeclined) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool terminal;
        const char* typed;
        bool replaced;
    };
    const Case cases[] = {
        {"yes_option", {"--yes"}, false, "", true}, {"terminal/y", {}, true, "y\n", true},
        {"terminal/enter", {}, true, "\n", false},  {"terminal/eof", {}, true, "", false},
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
        EXPECT_NE(run.err.find("ERROR: File already exists ! \n" + (folder / "a.pl")),
                  std::string::npos)
            << c.name;
    }
}

TEST(ConvertCommand, OtherTypesAreConvertedOnlyWhenConfirmed) {
    TempFolder folder;
    WriteFile(folder / "README", "R");
    EXPECT_EQ(RunCommand({folder / "README"}).status, kExitSomeFailed);
    EXPECT_FALSE(std::filesystem::exists(folder / "README.pl"));
    EXPECT_EQ(RunCommand({"--yes", folder / "README"}).status, kExitAllConverted);
    EXPECT_EQ(ReadFile(folder / "README.pl"), FormatScript("R"));
}

TEST(ConvertCommand, UsageHelpAndVersion) {
    const CommandRun none = RunCommand({});
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_NE(none.err.find("Usage: tagsmith-convert [--yes] FILE..."), std::string::npos);
    const CommandRun unknown = RunCommand({"--frobnicate", "x.html"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("unknown option '--frobnicate'"), std::string::npos);
    const CommandRun help = RunCommand({"--help"});
    EXPECT_EQ(help.status, kExitAllConverted);
    EXPECT_EQ(help.out.rfind("Usage: tagsmith-convert", 0), 0u);
    EXPECT_EQ(RunCommand({"--version"}).out, "tagsmith-convert (Tagsmith) 1.0.0\n");
}

TEST(ConvertCommand, ArgumentsAfterDoubleDashAreFiles) {
    TempFolder folder;
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    WriteFile("--yes.html", "D");
    const CommandRun run = RunCommand({"--", "--yes.html"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(run.status, kExitAllConverted);
    EXPECT_EQ(ReadFile(folder / "--yes.pl"), FormatScript("D"));
}

// The program itself: its arguments reach the command and its status is the exit code.
TEST(ConvertProgram, ExitStatusTellsWhetherEveryFileGotItsScript) {
    TempFolder folder;
    WriteFile(folder / "index.html", "<p>\r\n");
    const std::string program = TAGSMITH_CONVERT_PROGRAM;
    EXPECT_EQ(WEXITSTATUS(std::system(
                  (program + " '" + (folder / "index.html") + "' 2>/dev/null </dev/null").c_str())),
              0);
    EXPECT_EQ(ReadFile(folder / "index.pl"), FormatScript("<p>\r\n"));
    EXPECT_EQ(WEXITSTATUS(std::system((program + " 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace tagsmith
