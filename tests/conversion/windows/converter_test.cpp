// The job's checks as Windows answers them: the directory query lists normal files only,
// and reports each by its stored name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "recording_front_end.h"
#include "tagsmith/converter.h"
#include "tagsmith/paths.h"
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

// What the engine tells of a page it does not find.
Events NotFoundEvents(const std::string& page) {
    return {"path " + page,
            "select all",
            "focus path",
            "blue Validating...",
            "message ERROR: File Not Found: \r\n" + page,
            "red File Not Found: " + page,
            "disable cmdViewPerl",
            "disable cmdViewHtml",
            "disable cmdGotoDir"};
}

// The last component of the short form of an existing file's path; the test stops when
// the volume makes none.
std::string ShortAlias(const std::string& path) {
    std::wstring alias(MAX_PATH, L'\0');
    const DWORD length = ::GetShortPathNameW(Widen(path).c_str(), alias.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        throw std::runtime_error("no short form of " + path);
    }
    alias.resize(length);
    const std::string whole = Narrow(alias);
    return whole.substr(whole.find_last_of("\\/") + 1);
}

struct Naming {
    const char* shape;
    const char* stored;   // the page's name in its folder
    const char* written;  // the name the path gives it; none: its short alias
    bool found;
};

const Naming kNamings[] = {
    {"alias", "long page name.html", nullptr, false},
    {"wildcard_star", "page.html", "pa*.html", false},
    {"wildcard_question", "page.html", "pag?.html", false},
    {"trailing_blank", "page.html", "page.html ", false},
    {"exact", "page.html", "page.html", true},
    {"other_case", "page.html", "PAGE.HTML", true},
};

// The page is the file whose stored name the path's last component gives, case aside: a
// pattern, or a name the system would also take for it, names no page.
TEST(ConverterOnWindows, PageIsFoundByItsStoredNameOnly) {
    for (const Naming& naming : kNamings) {
        SCOPED_TRACE(naming.shape);
        TempFolder folder;
        const std::string stored = folder / naming.stored;
        WriteFile(stored, kPage);
        const std::string written = naming.written != nullptr ? naming.written : ShortAlias(stored);
        ASSERT_TRUE(naming.written != nullptr || written != naming.stored) << "no alias";
        const std::string page = folder / written;
        ConversionState state;
        RecordingFrontEnd ui{state};
        ui.default_answer = true;  // a trailing blank makes the type one to ask about
        Converter converter{state, ui};
        if (!naming.found) {
            EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::NotFound);
            const Events told = NotFoundEvents(page);
            ASSERT_GE(ui.events.size(), told.size());
            EXPECT_EQ(
                Events(ui.events.end() - static_cast<std::ptrdiff_t>(told.size()), ui.events.end()),
                told);
            EXPECT_EQ(folder.Names(), Events{naming.stored});
            continue;
        }
        EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
        EXPECT_EQ(ReadFile(ScriptPathFor(page)), FormatScript(kPage));
    }
}

// A script that the path names by its short alias is still the script: the user is asked
// before it is replaced, a declined question keeps it, and a confirmed one replaces it.
TEST(ConverterOnWindows, ScriptNamedByItsAliasIsAskedAbout) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "declined");
        TempFolder folder;
        const std::string script = folder / "long script name.pl";
        WriteFile(script, "old");
        const std::string alias = ShortAlias(script);
        ASSERT_NE(alias, "long script name.pl");
        const std::string page = folder / (alias.substr(0, alias.rfind('.')) + ".html");
        WriteFile(page, kPage);
        ConversionState state;
        RecordingFrontEnd ui{state};
        Converter converter{state, ui};
        ui.answers = {confirmed};
        EXPECT_EQ(converter.RequestConversion(page),
                  confirmed ? ConversionOutcome::Created : ConversionOutcome::KeptExisting);
        ASSERT_GE(ui.events.size(), 5U);
        EXPECT_EQ(ui.events[4], "ask ERROR: File already exists ! \r\n" + ScriptPathFor(page));
        EXPECT_EQ(ReadFile(ScriptPathFor(page)), confirmed ? FormatScript(kPage) : "old");
    }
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
        EXPECT_EQ(ui.events, NotFoundEvents(page)) << marks.shape;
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
