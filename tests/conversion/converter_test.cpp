/*
 * Runs whole conversions on real files in a temporary folder and checks three things: the outcome
 * returned, the exact sequence of events the front end recorded, and what is left on disk. Most
 * tests write a page, queue the answers to the questions they expect, and call RequestConversion,
 * which asks about the file type, validates the path, asks about an existing script and then
 * writes. The helpers of the fixture build the event lists those stages share. Expected scripts
 * come from FormatScript.
 */
#include "tagsmith/converter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "recording_front_end.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ModeOf;
using testing::ReadFile;
using testing::RecordingFrontEnd;
using testing::TempFolder;
using testing::WriteFile;
using Events = std::vector<std::string>;

// Holds double quotes and CR LF line ends, so a conversion meets both kinds of special byte.
const std::string kPage = "<html>\r\n<p class=\"x\">Hi</p>\r\n</html>\r\n";

class ConverterTest : public ::testing::Test {
protected:
    // The front end and the converter hold on to this state, so it is declared before them:
    // members are built in this order and destroyed in reverse.
    ConversionState state;
    RecordingFrontEnd ui{state};
    Converter converter{state, ui};
    TempFolder folder;
    std::string page = folder / "index.html";
    std::string script = folder / "index.pl";

    // Events of a request that goes on to validation. A type question comes before them, and a
    // declined or dropped request has none of them.
    Events Prologue(const std::string& path) {
        return {"path " + path, "select all", "focus path", "blue Validating..."};
    }
    // What the user sees of a path that names no page to read.
    static Events NotFound(const std::string& path) {
        // The message box puts the path on a line of its own, while the status line keeps it on
        // the same line.
        return {"message ERROR: File Not Found: \r\n" + path, "red File Not Found: " + path,
                "disable cmdViewPerl", "disable cmdViewHtml", "disable cmdGotoDir"};
    }
    // The question about a page whose name does not end in a page type.
    static Events TypeQuestion(const std::string& extension, const std::string& path) {
        return {"caption C&ontiune", "ask ERROR: Unrecognized file type : \"" + extension +
                                         "\"\r\n[" + path + "]\r\nContinue Tagsmithing this file?"};
    }
    // Takes the first list by value, so the caller's list stays as it is.
    static Events Concat(Events first, const Events& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
};

TEST_F(ConverterTest, NewScriptIsWrittenAndEachStageReported) {
    WriteFile(page, kPage);
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
    EXPECT_EQ(ui.events,
              Concat(Prologue(page),
                     {"enable cmdViewHtml", "enable cmdGotoDir", "repaint", "blue Processing...",
                      "enable cmdViewPerl", "blue Created PERL File: " + script}));
    EXPECT_EQ(ReadFile(script), FormatScript(kPage));
    EXPECT_EQ(state.InputPath, page);
    EXPECT_EQ(state.OutputPath, script);
    // The page is only read, so it must come out byte for byte the same.
    EXPECT_EQ(ReadFile(page), kPage);
}

TEST_F(ConverterTest, MissingPageIsReportedAndDisablesTheButtons) {
    ui.buttons = {
        {ViewButton::ViewHtml, true}, {ViewButton::ViewPerl, true}, {ViewButton::GotoDir, true}};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::NotFound);
    EXPECT_EQ(ui.events, Concat(Prologue(page), NotFound(page)));
    EXPECT_FALSE(std::filesystem::exists(script));
}

TEST_F(ConverterTest, ThingsThatAreNoRegularFileAreNotFound) {
    const std::string fifo = folder / "pipe.html";
    // Opening a FIFO to read waits for a writer, and /dev/zero has no end, so a converter that
    // read before checking the file type would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "dir.html");
    for (const std::string& path :
         {folder / "dir.html", fifo, std::string("/dev/zero"), std::string(""),
          folder / "missing/index.html", page + "/inside.html"}) {
        // ConvertFile takes the path from the text box and skips the type question, which
        // RequestConversion would ask for names such as /dev/zero.
        ui.path_text = path;
        EXPECT_EQ(converter.ConvertFile(), ConversionOutcome::NotFound) << path;
    }
    ui.path_text = "";
    ui.events.clear();
    converter.ConvertFile();
    // The message still ends in its line break.
    EXPECT_EQ(ui.events, Concat({"blue Validating..."}, NotFound("")));
}

TEST_F(ConverterTest, DeclinedQuestionKeepsTheExistingScript) {
    WriteFile(page, kPage);
    WriteFile(script, "old");
    ui.answers = {false};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::KeptExisting);
    // Nothing is processed after a refusal, yet cmdViewPerl is enabled, as the old script is there
    // to be viewed.
    EXPECT_EQ(ui.events,
              Concat(Prologue(page), {"ask ERROR: File already exists ! \r\n" + script, "repaint",
                                      "enable cmdViewHtml", "enable cmdViewPerl",
                                      "enable cmdGotoDir", "red File already exists! " + script}));
    EXPECT_EQ(ReadFile(script), "old");
}

TEST_F(ConverterTest, ConfirmedQuestionReplacesTheScriptKeepingItsMode) {
    WriteFile(page, kPage);
    WriteFile(script, "old");
    // A new file would get no execute bits, so finding 0751 afterwards shows that the mode was
    // carried over from the old script.
    ASSERT_EQ(::chmod(script.c_str(), 0751), 0);
    ui.answers = {true};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
    EXPECT_EQ(ui.events,
              Concat(Prologue(page),
                     {"ask ERROR: File already exists ! \r\n" + script, "repaint",
                      "enable cmdViewHtml", "enable cmdGotoDir", "repaint", "blue Processing...",
                      "enable cmdViewPerl", "blue Created PERL File: " + script}));
    EXPECT_EQ(ReadFile(script), FormatScript(kPage));
    EXPECT_EQ(ModeOf(script), 0751u);
    // Exactly these two names: no working file may stay behind in the folder.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST_F(ConverterTest, NewScriptGetsTheUsualModeLessTheUmask) {
    WriteFile(page, kPage);
    // The umask belongs to the whole process, so it is put back right after the conversion for the
    // sake of later tests.
    const mode_t old_mask = ::umask(027);
    converter.RequestConversion(page);
    ::umask(old_mask);
    // 0666 less 027 leaves 0640.
    EXPECT_EQ(ModeOf(script), 0640u);
}

TEST_F(ConverterTest, UnrecognisedTypeIsAskedWithContinueCaption) {
    const std::string notes = folder / "notes.doc";
    WriteFile(notes, "text");
    // A text set beforehand shows that a declined type question leaves the path box alone.
    ui.path_text = "earlier";
    ui.answers = {false};
    EXPECT_EQ(converter.RequestConversion(notes), ConversionOutcome::TypeDeclined);
    EXPECT_EQ(ui.events, TypeQuestion("doc", notes));
    EXPECT_EQ(ui.path_text, "earlier");
    EXPECT_EQ(state.DialogAnswer, ConversionState::kCancelled);

    ui.events.clear();
    // The earlier refusal is not remembered: the same page is asked about again, and this time the
    // prologue follows the question.
    ui.answers = {true};
    EXPECT_EQ(converter.RequestConversion(notes), ConversionOutcome::Created);
    EXPECT_EQ(ui.events,
              Concat(Concat(TypeQuestion("doc", notes), Prologue(notes)),
                     {"enable cmdViewHtml", "enable cmdGotoDir", "repaint", "blue Processing...",
                      "enable cmdViewPerl", "blue Created PERL File: " + folder / "notes.pl"}));
    EXPECT_EQ(ReadFile(folder / "notes.pl"), FormatScript("text"));
}

TEST_F(ConverterTest, EmptyPathIsAskedAboutWithNothingBetweenQuotesAndBrackets) {
    ui.answers = {true};
    EXPECT_EQ(converter.RequestConversion(""), ConversionOutcome::NotFound);
    // An empty path has no extension, so it gets the type question first and fails only at
    // validation, after the user has agreed.
    EXPECT_EQ(ui.events, Concat(Concat(TypeQuestion("", ""), Prologue("")), NotFound("")));
}

TEST_F(ConverterTest, RequestWhileTheDialogShowsIsDropped) {
    WriteFile(page, kPage);
    // Stands for a request that arrives while a question is still open. It must be dropped before
    // the first event, so the path box does not change under the dialog.
    ui.dialog_showing = true;
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Dropped);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_FALSE(std::filesystem::exists(script));
}

// The page itself can stand at the script path in several spellings; it is never written.
TEST_F(ConverterTest, PageAtTheScriptPathIsNeverWritten) {
    struct Case {
        const char* name;
        void (*make)(const std::string& page, const std::string& script);
    };
    // A null make means that the page itself is named index.pl, so page and script path are the
    // same text. The other cases put a link to the page at the script path.
    const Case cases[] = {
        {"same_text/page.pl", nullptr},
        {"symlink", [](const std::string& p,
                       const std::string& s) { ASSERT_EQ(::symlink(p.c_str(), s.c_str()), 0); }},
        {"hardlink", [](const std::string& p,
                        const std::string& s) { ASSERT_EQ(::link(p.c_str(), s.c_str()), 0); }},
    };
    // Each case has its own folder, but the converter, state and front end are shared, so events
    // and answers are reset on every round.
    for (const auto& c : cases) {
        TempFolder here;
        std::string html = here / "index.html";
        const std::string pl = here / "index.pl";
        if (c.make == nullptr) {
            html = pl;
        }
        WriteFile(html, kPage);
        if (c.make != nullptr) {
            c.make(html, pl);
        }
        ui.events.clear();
        // Two answers, because the page named index.pl is asked about twice: for its type and for
        // the existing file. The linked cases need only the first.
        ui.answers = {true, true};
        EXPECT_EQ(converter.RequestConversion(html), ConversionOutcome::WriteFailed) << c.name;
        const Events asked = c.make == nullptr ? TypeQuestion("pl", html) : Events{};
        // A link is shown with the file it leads to, the one that would be replaced.
        const bool linked = std::string(c.name) == "symlink";
        // A hard link is just another name of the file and has no target to show, so it appears as
        // its plain path.
        const std::string shown = linked ? pl + " -> " + html : pl;
        EXPECT_EQ(ui.events,
                  Concat(Concat(asked, Prologue(html)),
                         {"ask ERROR: File already exists ! \r\n" + shown, "repaint",
                          "enable cmdViewHtml", "enable cmdGotoDir", "repaint",
                          "blue Processing...", "message ERROR: Unable to Open File: \r\n" + html,
                          "red Unable to Open File: " + html}))
            << c.name;
        EXPECT_EQ(ReadFile(html), kPage) << c.name;
        // One name when page and script are the same entry, two when a link stands beside the
        // page; a leftover working file would raise the count.
        EXPECT_EQ(here.Names().size(), c.make == nullptr ? 1u : 2u) << c.name;
    }
    EXPECT_FALSE(ui.buttons[ViewButton::ViewPerl]);  // unchanged by a failed job
}

TEST_F(ConverterTest, SymlinkedScriptReplacesItsTargetAndKeepsTheLink) {
    WriteFile(page, kPage);
    const std::string target = folder / "real.pl";
    WriteFile(target, "old");
    // The link text is relative to the link's folder, while the question and the report are
    // expected to show the target with its full path.
    ASSERT_EQ(::symlink("real.pl", script.c_str()), 0);
    ui.answers = {true};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
    EXPECT_TRUE(std::filesystem::is_symlink(script));
    EXPECT_EQ(ReadFile(target), FormatScript(kPage));
    // The question and the report name the file that is replaced, beside the link.
    const std::string shown = script + " -> " + target;
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(),
                        "ask ERROR: File already exists ! \r\n" + shown),
              ui.events.end());
    EXPECT_EQ(ui.events.back(), "blue Created PERL File: " + shown);
}

// The file replaced is the one the question named: a link turned elsewhere after the answer
// is refused, and neither file is written.
TEST_F(ConverterTest, LinkTurnedElsewhereAfterTheQuestionIsRefused) {
    WriteFile(page, kPage);
    const std::string asked_about = folder / "real.pl";
    const std::string other = folder / "other.pl";
    WriteFile(asked_about, "old");
    WriteFile(other, "another file");
    ASSERT_EQ(::symlink("real.pl", script.c_str()), 0);
    ui.answers = {true};
    // The swap happens once processing is announced, after the question has been answered for
    // real.pl and before the script is written.
    ui.on_processing = [this] {
        // This removes the link itself and not the file it leads to, so real.pl is still there to
        // be compared.
        std::filesystem::remove(script);
        ASSERT_EQ(::symlink("other.pl", script.c_str()), 0);
    };
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::WriteFailed);
    EXPECT_EQ(ReadFile(asked_about), "old");
    EXPECT_EQ(ReadFile(other), "another file");
}

TEST_F(ConverterTest, ScriptThatCannotBeQueriedCountsAsExisting) {
    WriteFile(page, kPage);
    // The link names itself. Since the query fails for a reason other than a missing file, the
    // user is asked instead of the path being taken as free.
    ASSERT_EQ(::symlink("index.pl", script.c_str()), 0);  // a loop: stat fails with ELOOP
    ui.answers = {false};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::KeptExisting);
    // Even with consent the loop leads to no file that could be replaced, so the write fails and
    // the link stays.
    ui.answers = {true};
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::WriteFailed);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"}));
}

TEST_F(ConverterTest, FolderAtTheScriptPathIsAFailureNotAQuestion) {
    WriteFile(page, kPage);
    std::filesystem::create_directory(script);
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::WriteFailed);
    // Searching backwards from position 0 can match only at the start, so this counts the events
    // that begin with "ask".
    EXPECT_EQ(std::count_if(ui.events.begin(), ui.events.end(),
                            [](const std::string& e) { return e.rfind("ask", 0) == 0; }),
              0);
    EXPECT_TRUE(std::filesystem::is_directory(script));
}

TEST_F(ConverterTest, FailedJobCanBeRepeatedOnTheSamePaths) {
    WriteFile(page, kPage);
    std::filesystem::create_directory(script);
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::WriteFailed);
    // This would throw if the folder were not empty, so it also shows that the failed job left
    // nothing inside.
    std::filesystem::remove(script);
    // The second request uses the same converter and state, so nothing kept from the failure may
    // block it or alter its outcome.
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
}

// An empty page is still a regular file, so it is converted like any other and not reported as
// missing.
TEST_F(ConverterTest, EmptyPageGivesBannerAndHeaderOnly) {
    WriteFile(page, "");
    EXPECT_EQ(converter.RequestConversion(page), ConversionOutcome::Created);
    EXPECT_EQ(ReadFile(script), FormatScript(""));
    EXPECT_EQ(ui.events.back(), "blue Created PERL File: " + script);
}

}  // namespace
}  // namespace tagsmith
