#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"

namespace tagsmith {

// What begins every line the program writes on standard error: its name.
inline constexpr const char* kReportPrefix = "tagsmith-convert: ";

// How the console answers the engine's questions.
enum class ConsoleAnswers {
    Yes,  // every question is confirmed (--yes)
    Ask,  // asked as "[y/N]" on the terminal
    No,   // declined: there is nobody to ask
};

// What the console reports of a conversion.
enum class ConsoleReport {
    Everything,    // every status, message and question, one line each
    FailuresOnly,  // only what went wrong: a watch regenerates again and again
};

// The engine's front end on a terminal: the path box is a string, there are no buttons,
// and every status, message and note is one line on standard error, after the program's
// name.
class ConsoleFrontEnd final : public FrontEnd {
public:
    ConsoleFrontEnd(ConversionState& state, ConsoleAnswers answers, std::FILE* input,
                    std::FILE* output, ConsoleReport report = ConsoleReport::Everything)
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
    void TellFailureReason(const std::string& file, const WriteResult& result) override;

private:
    // A message's own line breaks become one blank and the names in it are shown escaped
    // (see WriteShownName), so that each message is one line.
    void WriteOneLine(std::string_view text);
    std::string_view NameToShowAt(std::string_view text) const;
    void WriteLine(std::string_view text);
    bool ReadYes();

    ConversionState& state_;
    ConsoleAnswers answers_;
    ConsoleReport report_;
    std::FILE* input_;
    std::FILE* output_;
    std::string path_;
};

}  // namespace tagsmith
