#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"
#include "tagsmith/messages.h"

namespace tagsmith::testing {

// A front end that writes down, in order, everything the engine does to it, and
// answers each question from a list of prepared answers.
class RecordingFrontEnd final : public FrontEnd {
public:
    explicit RecordingFrontEnd(ConversionState& state) : state_(state) {}

    std::vector<std::string> events;  // one line per operation, in order
    std::vector<bool> answers;        // answers to the next questions, first first
    bool default_answer = false;      // the answer once `answers` has run out
    std::string path_text;
    std::map<ViewButton, bool> buttons = {
        {ViewButton::ViewHtml, false}, {ViewButton::ViewPerl, false}, {ViewButton::GotoDir, false}};
    bool dialog_showing = false;
    // Called whenever the status turns to the processing message: the engine has checked
    // the paths and begins to write.
    std::function<void()> on_processing;

    std::string PathText() const override { return path_text; }
    void SetPathText(const std::string& text) override {
        path_text = text;
        events.push_back("path " + text);
    }
    void SelectAllPath() override { events.push_back("select all"); }
    void FocusPath() override { events.push_back("focus path"); }
    void SetButtonEnabled(ViewButton button, bool enabled) override {
        buttons[button] = enabled;
        events.push_back(std::string(enabled ? "enable " : "disable ") + NameOf(button));
    }
    void Repaint() override { events.push_back("repaint"); }
    void SetStatus(const std::string& text, StatusColor color) override {
        events.push_back(std::string(color == StatusColor::Blue ? "blue " : "red ") + text);
        if (on_processing && text == messages::kProcessing) {
            on_processing();
        }
    }
    void ShowMessage(const std::string& text) override { events.push_back("message " + text); }
    void AskConfirm(const std::string& text) override {
        events.push_back("ask " + text);
        bool yes = default_answer;
        if (!answers.empty()) {
            yes = answers.front();
            answers.erase(answers.begin());
        }
        if (yes) {
            state_.DialogAnswer = ConversionState::kConfirmed;
        }
    }
    void SetConfirmCaption(const std::string& caption) override {
        events.push_back("caption " + caption);
    }
    bool DialogShowing() const override { return dialog_showing; }

    static const char* NameOf(ViewButton button) {
        switch (button) {
            case ViewButton::ViewHtml:
                return "cmdViewHtml";
            case ViewButton::ViewPerl:
                return "cmdViewPerl";
            case ViewButton::GotoDir:
                return "cmdGotoDir";
        }
        return "?";
    }

private:
    ConversionState& state_;
};

}  // namespace tagsmith::testing
