// The real perl runs the generated scripts and prints exactly the header and the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "script_formatter.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// The path goes to the shell in single quotes, so it must not hold one itself. Errors and warnings
// are merged into the output, where they spoil the comparison and show up in its message. The
// status is the raw one from pclose.
std::string RunPerl(const std::string& script_path, int* status) {
    const std::string command = "perl '" + script_path + "' 2>&1";
    std::FILE* perl = ::popen(command.c_str(), "r");
    std::string output;
    char block[4096];
    // Appending by count keeps bytes of every value, and the 100000-byte line arrives over many
    // blocks.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, perl)) > 0;) {
        output.append(block, got);
    }
    *status = ::pclose(perl);
    return output;
}

TEST(PerlRun, ScriptPrintsTheHeaderAndThePage) {
    struct Case {
        const char* name;
        std::string page;
        // Each CR LF or lone CR becomes one newline, and an unended last line gains one. A lone LF
        // ends no line, so "<b>x</b>\n" prints with a second newline after it.
        std::string printed;  // after the header
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"lines/crlf", "<html>\r\n<body class=\"x\">Hi \"you\"</body>\r\n</html>\r\n",
         "<html>\n<body class=\"x\">Hi \"you\"</body>\n</html>\n"},
        {"lines/cr_noend", "<p>\r<b>'single'</b>", "<p>\n<b>'single'</b>\n"},
        {"lines/lf_only", "<p>\n<b>x</b>\n", "<p>\n<b>x</b>\n\n"},
        {"blank_lines", "a\r\n\r\n\r\nb", "a\n\n\nb\n"},
        {"high_bytes", "caf\xc3\xa9 \xe9\xff", "caf\xc3\xa9 \xe9\xff\n"},
        {"long_line", std::string(100000, 'y'), std::string(100000, 'y') + "\n"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string script = folder / "page.pl";
        WriteFile(script, FormatScript(c.page));
        int status = -1;
        EXPECT_EQ(RunPerl(script, &status), "Content-type: text/html\n\n" + c.printed) << c.name;
        // Zero means that perl exited by itself with code 0.
        EXPECT_EQ(status, 0) << c.name;
    }
}

}  // namespace
}  // namespace tagsmith
