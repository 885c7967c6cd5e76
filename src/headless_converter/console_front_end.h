#pragma once

#include <cstdio>
#include <string>

#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"

namespace tagsmith {

// How the console answers the engine's questions.
enum class ConsoleAnswers {
    Yes,  // every question is confirmed (--yes)
    Ask,  // asked as "[y/N]" on the terminal
    No,   // declined: there is nobody to ask
};

// The engine's front end on a terminal: the path box is a string, there are no buttons,
// and every status and message is one line on standard error.
class ConsoleFrontEnd final : public FrontEnd {
public:
    ConsoleFrontEnd(ConversionState& state, ConsoleAnswers answers, std::FILE* input,
                    std::FILE* output)
        : state_(state), answers_(answers), input_(input), output_(output) {}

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
    std::FILE* input_;
    std::FILE* output_;
    std::string path_;
};

}  // namespace tagsmith
