// tagsmith-convert --stdout: the real program in a shell, its streams real files and pipes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

// A status of -1 means that the shell did not end by itself, for instance because a signal killed
// it.
struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `command` by sh in `folder`, where "$convert" names the program; standard output
// and standard error land in the files out and err of the folder unless the command
// sends them elsewhere itself.
ShellRun RunShell(const TempFolder& folder, const std::string& command) {
    // The braces make the redirections hold for the whole command, even one joined by && or a
    // pipe. A redirection inside the command is applied later and wins, so "<page.html" replaces
    // /dev/null.
    const std::string line = "cd '" + folder.Path() + "' && convert='" + TAGSMITH_CONVERT_PROGRAM +
                             "' && { " + command + "; } >>out 2>>err </dev/null";
    ShellRun run;
    const int wait_status = std::system(line.c_str());
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.out = ReadFile(folder / "out");
    run.err = ReadFile(folder / "err");
    // Removed so that Names() lists only what the command itself left, and so that a second run in
    // the same folder does not append to the first one's output.
    std::filesystem::remove(folder / "out");
    std::filesystem::remove(folder / "err");
    return run;
}

// A page with every kind of line end and quotes, three blocks long, so that the script
// crosses the blocks it is held in.
std::string LargePage() {
    std::string page;
    for (int line = 0; page.size() < 3 * 1024 * 1024; ++line) {
        page += "<p class=\"row\">" + std::to_string(line) + (line % 3 == 0 ? "</p>\r\n" : "\r");
        page += line % 5 == 0 ? "a\nb\r\n" : "";
    }
    return page;
}

TEST(StdoutFilter, StandardOutputCarriesExactlyTheScriptAndNoFileIsMade) {
    struct Case {
        const char* name;
        const char* command;
        const char* page_name;
    };
    // A page given on standard input has no name, so "stdin/other_name" needs no --yes where
    // "file/other_type/yes" does. The first two rows run the same command and differ in the script
    // laid out beforehand.
    const Case cases[] = {
        {"file", "$convert --stdout page.html", "page.html"},
        {"file/script_there_untouched", "$convert --stdout page.html", "page.html"},
        {"file/other_type/yes", "$convert --stdout --yes notes.md", "notes.md"},
        {"stdin/pipe", "cat page.html | $convert --stdout -", "page.html"},
        {"stdin/file", "$convert --stdout - <page.html", "page.html"},
        {"stdin/other_name", "$convert --stdout - <notes.md", "notes.md"},
        {"stdin/after_double_dash", "$convert --stdout -- - <page.html", "page.html"},
    };
    // An empty page, a short one with the quotes and signs that mean something inside a Perl
    // string, and a large one.
    for (const std::string& page :
         {std::string(), std::string("Hi \"you\"\r\n$x @y\\z"), LargePage()}) {
        for (const auto& c : cases) {
            TempFolder folder;
            WriteFile(folder / c.page_name, page);
            // The row's name decides this, so renaming the row would drop the old script from the
            // test.
            const bool script_there = std::string(c.name).find("script_there") != std::string::npos;
            if (script_there) {
                WriteFile(folder / "page.pl", "old");
            }
            const ShellRun run = RunShell(folder, c.command);
            EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
            // Compared by == so that a failure prints two sizes and not megabytes of text.
            EXPECT_TRUE(run.out == FormatScript(page))
                << c.name << ": " << run.out.size() << " bytes for a page of " << page.size();
            EXPECT_EQ(run.err, "") << c.name;
            EXPECT_EQ(ReadFile(folder / c.page_name), page) << c.name;
            const std::vector<std::string> names =
                script_there ? std::vector<std::string>{c.page_name, "page.pl"}
                             : std::vector<std::string>{c.page_name};
            EXPECT_EQ(folder.Names(), names) << c.name;
            if (script_there) {
                EXPECT_EQ(ReadFile(folder / "page.pl"), "old") << c.name;
            }
        }
    }
}

// A failure leaves standard output without a byte of the script, and says why.
TEST(StdoutFilter, FailureWritesNothingToStandardOutput) {
    struct Case {
        const char* name;
        const char* command;
        const char* out;        // where standard output went, and what it must hold after
        const char* last_line;  // of standard error, "@" for the folder
    };
    // The rows that write onto the page use ">>", because with ">" the shell would empty the page
    // before the program starts. Where standard output is a file with a size limit, the script
    // must be gone again after the failure, and when appending only the "kept" line may remain.
    const Case cases[] = {
        {"page/missing", "$convert --stdout gone.html", "out", "ERROR: File Not Found: gone.html"},
        {"page/folder", "mkdir dir.html && $convert --stdout dir.html", "out",
         "ERROR: File Not Found: dir.html"},
        {"page/other_type/declined", "$convert --stdout notes.md", "out",
         "notes.md not converted: the answer was no"},
        {"stdin/folder", "$convert --stdout - <.", "out", "standard input: Is a directory"},
        {"stdout/file_size_limit", "ulimit -f 8 && $convert --stdout page.html >script.pl",
         "script.pl", "standard output: File too large"},
        {"stdout/file_size_limit/appending",
         "printf 'kept\\n' >script.pl && ulimit -f 8 && $convert --stdout - <page.html "
         ">>script.pl",
         "script.pl", "standard output: File too large"},
        {"stdout/is_the_page", "$convert --stdout page.html >>page.html", "page.html",
         "standard output: is the page itself"},
        {"stdout/is_the_page/stdin", "$convert --stdout - <page.html >>page.html", "page.html",
         "standard output: is the page itself"},
        {"stdout/closed", "$convert --stdout page.html >&-", "out",
         "standard output: Bad file descriptor"},
        {"stdout/broken_pipe", "($convert --stdout page.html; echo $? >status) | true", "out",
         "standard output: Broken pipe"},
    };
    // Large enough for its script to pass the size limit and to exceed what a pipe usually
    // buffers, so the write really fails instead of ending up in the buffer.
    const std::string page = LargePage();
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder / "page.html", page);
        WriteFile(folder / "notes.md", "N");
        const std::string out_before = std::string(c.out) == "script.pl" ? "kept\n" : "";
        const ShellRun run = RunShell(folder, c.command);
        const std::string expected_out = std::string(c.out) == "page.html" ? page : "";
        // RunShell has already deleted the file "out", so its text is taken from the run; other
        // targets are still in the folder.
        const std::string out = std::string(c.out) == "out" ? run.out : ReadFile(folder / c.out);
        // The status of a pipeline is that of its last command, here `true`. The row therefore has
        // the converter's own status written to a file by echo, which is why "1\n" is compared
        // with its newline.
        const bool piped = std::string(c.name) == "stdout/broken_pipe";
        EXPECT_EQ(piped ? ReadFile(folder / "status") : std::to_string(run.status) + "\n", "1\n")
            << c.name << "\n"
            << run.err;
        const bool appending = std::string(c.name).find("appending") != std::string::npos;
        EXPECT_TRUE(out == (appending ? "kept\n" : expected_out))
            << c.name << ": " << out.size() << " bytes";
        EXPECT_EQ(ReadFile(folder / "page.html"), page) << c.name;
        const std::string me = "tagsmith-convert: ";
        EXPECT_NE(run.err.find(me + c.last_line + "\n"), std::string::npos) << c.name << "\n"
                                                                            << run.err;
        // A failed conversion must not also claim that a script was created.
        EXPECT_EQ(run.err.find("Created"), std::string::npos) << c.name;
    }
}

TEST(StdoutFilter, OneFileOnlyAndNoWatch) {
    TempFolder folder;
    WriteFile(folder / "a.html", "A");
    WriteFile(folder / "b.html", "B");
    // Both calls are refused as wrong usage, with status 2, before any output is written.
    for (const char* command :
         {"$convert --stdout a.html b.html", "$convert --stdout --watch a.html"}) {
        const ShellRun run = RunShell(folder, command);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << command;
    }
    // Checked after both runs: neither a.pl nor b.pl may have been made as a side effect.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.html", "b.html"}));
}

}  // namespace
}  // namespace tagsmith
