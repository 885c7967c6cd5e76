// The job's checks as Windows answers them: the directory query lists normal files only.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "recording_front_end.h"
#include "tagsmith/converter.h"
#include "temp_folder.h"
#include "windows/wide_text.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ReadFile;
using testing::RecordingFrontEnd;
using testing::TempFolder;
using testing::WriteFile;
using Events = std::vector<std::string>;

const std::string kPage = "<p class=\"x\">Hi</p>\r\n";

struct Marks {
    const char* shape;
    DWORD attributes;
};

const Marks kUnlisted[] = {
    {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},
    {"hidden_system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
};

void Mark(const std::string& path, DWORD attributes) {
    ASSERT_NE(::SetFileAttributesW(Widen(path).c_str(), attributes), 0) << path;
}

// A hidden or system page is not found, and told so exactly as a missing one is.
TEST(ConverterOnWindows, HiddenOrSystemPageIsNotFound) {
    for (const Marks& marks : kUnlisted) {
        TempFolder folder;
        const std::string page = folder / "index.html";
        WriteFile(page, kPage);
        Mark(page, marks.attributes);
        ConversionState state;
        RecordingFrontEnd ui{state};
        Converter converter{state, ui};
        EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::NotFound) << marks.shape;
        EXPECT_EQ(
            ui.events,
            (Events{"path " + page, "select all", "focus path", "blue Validating...",
                    "message ERROR: File Not Found: \r\n" + page, "red File Not Found: " + page,
                    "disable cmdViewPerl", "disable cmdViewHtml", "disable cmdGotoDir"}))
            << marks.shape;
        Mark(page, FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(folder.Names(), Events{"index.html"}) << marks.shape;
    }
}

// A hidden or system script is still there to lose: the user is asked before it is
// replaced, a declined question keeps it, and a confirmed one replaces it keeping its marks.
TEST(ConverterOnWindows, HiddenOrSystemScriptIsAskedAboutBeforeItIsReplaced) {
    for (const Marks& marks : kUnlisted) {
        for (const bool confirmed : {false, true}) {
            SCOPED_TRACE(std::string(marks.shape) + (confirmed ? "/confirmed" : "/declined"));
            TempFolder folder;
            const std::string page = folder / "index.html";
            const std::string script = folder / "index.pl";
            WriteFile(page, kPage);
            WriteFile(script, "old");
            Mark(script, marks.attributes);
            ConversionState state;
            RecordingFrontEnd ui{state};
            Converter converter{state, ui};
            ui.answers = {confirmed};
            EXPECT_EQ(converter.RequestConversion(page),
                      confirmed ? ConversionOutcome::Created : ConversionOutcome::KeptExisting);
            ASSERT_GE(ui.events.size(), 5U);
            EXPECT_EQ(ui.events[4], "ask ERROR: File already exists ! \r\n" + script);
            EXPECT_EQ(ReadFile(script), confirmed ? FormatScript(kPage) : "old");
            EXPECT_EQ(::GetFileAttributesW(Widen(script).c_str()) & marks.attributes,
                      marks.attributes);
            Mark(script, FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(folder.Names(), (Events{"index.html", "index.pl"}));
        }
    }
}

}  // namespace
}  // namespace tagsmith
