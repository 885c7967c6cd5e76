#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "progress_line.h"
#include "report_output.h"
#include "report_prefix.h"
#include "tagsmith/conversion_outcome.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"

namespace tagsmith {

// How the console answers the engine's questions.
enum class ConsoleAnswers {
    Yes,  // every question is confirmed (--yes)
    Ask,  // asked as "[y/N]" on the terminal
    No,   // declined: there is nobody to ask
};

// What the console reports of a conversion. Failures, each once with its reason, are
// reported in every case.
enum class ConsoleReport {
    Everything,      // every status, note and question, one line each (--verbose)
    OneLinePerPage,  // a log: each page's outcome in one line
    FailuresOnly,    // only what went wrong: a watch regenerates again and again, and on a
                     // terminal the progress line tells the rest
};

// The engine's front end on a terminal: the path box is a string, there are no buttons,
// and every status, message and note is one line on `output` (standard error, or a page's
// kept report in a batch), after the program's name.
class ConsoleFrontEnd final : public FrontEnd {
public:
    ConsoleFrontEnd(ConversionState& state, ConsoleAnswers answers, std::FILE* input,
                    ReportOutput output, ConsoleReport report = ConsoleReport::Everything)
        : state_(state), answers_(answers), report_(report), input_(input), output_(output) {}

    std::string PathText() const override { return path_; }
    void SetPathText(const std::string& text) override { path_ = text; }
    void SelectAllPath() override {}
    void FocusPath() override {}
    void SetButtonEnabled(ViewButton, bool) override {}
    void Repaint() override {}
    void SetStatus(const std::string& text, StatusColor color) override;
    void ShowMessage(const std::string& text) override;
    void AskConfirm(const std::string& text) override;
    void SetConfirmCaption(const std::string&) override {}
    bool DialogShowing() const override { return false; }
    bool AnswersAtOnce() const override { return answers_ != ConsoleAnswers::Ask; }
    void TellFailureReason(const std::string& file, const WriteResult& result) override;

    // A batch of `pages` on a terminal: one line that tells how far it has come is
    // redrawn after each page, and the lines of failures are written above it.
    void ShowProgress(std::size_t pages) { progress_.emplace(output_.Stream(), pages); }

    // Counts the page whose request ended so, and redraws the progress line.
    void PageDone(ConversionOutcome outcome);

    // Puts the final count in the progress line's place, when there is one.
    void BatchDone();

    // Writes the lines that a page's own console wrote aside (a batch converts several
    // pages at once), above the progress line, then counts the page as PageDone does.
    void PassOn(std::string_view lines, ConversionOutcome outcome);

    // Writes the lines of several pages at once and counts each page; only where no
    // progress line is shown, which would be redrawn after each page.
    void PassOn(std::string_view lines, std::span<const ConversionOutcome> outcomes);
    bool ShowsProgress() const { return progress_.has_value(); }

private:
    // A message's own line breaks become one blank and the names in it are shown escaped
    // (see WriteShownName), so that each message is one line.
    void WriteOneLine(std::string_view text);
    std::string_view NameToShowAt(std::string_view text) const;
    void WriteLine(std::string_view text);
    void TellDeclined(std::string_view question);
    bool ReadYes();

    ConversionState& state_;
    ConsoleAnswers answers_;
    ConsoleReport report_;
    std::FILE* input_;
    ReportOutput output_;
    std::string path_;
    bool failure_told_ = false;  // the red status that follows repeats what was told
    std::optional<ProgressLine> progress_;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
};

}  // namespace tagsmith
