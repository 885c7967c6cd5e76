#pragma once

#include <cstdio>
#include <string>

#include "conversion_state.h"
#include "front_end.h"

namespace tagsmith {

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
// and every status and message is one line on standard error.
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

private:
    void WriteLine(const std::string& text);
    bool ReadYes();

    ConversionState& state_;
    ConsoleAnswers answers_;
    ConsoleReport report_;
    std::FILE* input_;
    std::FILE* output_;
    std::string path_;
};

}  // namespace tagsmith
