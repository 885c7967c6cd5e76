// The real perl takes every script the headless converter writes, and prints the page
// of every script whose page holds nothing that perl interpolates.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "engine_run.h"
#include "files.h"
#include "page_table.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tagsmith::reliability {

// gtest finds this by argument-dependent lookup, so it must stay in TablePage's own namespace.
// Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const TablePage& page, std::ostream* out) {
    *out << page.name;
}

namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

constexpr const char* kPerl = "/usr/bin/perl";

class PerlPeer : public ::testing::TestWithParam<TablePage> {};

TEST_P(PerlPeer, CompilesAndPrintsThePage) {
    const TablePage& page = GetParam();
    TempFolder box;
    WriteFile(box / "page.html", page.bytes);
    const ChildResult converted = RunProgram({ConverterProgram(), box / "page.html"});
    // These two checks are fatal because perl would otherwise be judged on a script that is absent
    // or already known to be wrong.
    ASSERT_EQ(CheckConverterReport(converted, Report::Created, box / "page.pl"), "");
    ASSERT_EQ(ReadFile(box / "page.pl"), testing::ReferenceScript(page.bytes));

    // With -c perl compiles the script without running its main code, so this check suits every
    // row.
    const ChildResult checked = RunProgram({kPerl, "-c", box / "page.pl"});
    EXPECT_TRUE(checked.Exited(0)) << checked.errors;
    // Rows such as "dollar_and_at" and "backslashes" stop here, since perl would interpolate their
    // text and print something else.
    if (PrintsLiterally(page.bytes)) {
        const ChildResult ran = RunProgram({kPerl, box / "page.pl"});
        EXPECT_TRUE(ran.Exited(0)) << ran.errors;
        EXPECT_EQ(ran.output, ExpectedOutput(page.bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PerlPeer, ::testing::ValuesIn(PageTable()),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace tagsmith::reliability
