#pragma once

#include <string>

#include "tagsmith/status_color.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// The three buttons whose enabled state tells what the last job found.
enum class ViewButton { ViewHtml, ViewPerl, GotoDir };

// Everything the engine needs of a user interface; the engine reaches the user in no
// other way. The Qt window, the headless converter and the tests each implement it.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The path box, which carries the path of the current request.
    virtual std::string PathText() const = 0;
    virtual void SetPathText(const std::string& text) = 0;
    virtual void SelectAllPath() = 0;
    virtual void FocusPath() = 0;

    virtual void SetButtonEnabled(ViewButton button, bool enabled) = 0;

    // Repaints the window at once, before returning.
    virtual void Repaint() = 0;

    // Shows the text in the status line in the colour, repainting at once.
    virtual void SetStatus(const std::string& text, StatusColor color) = 0;

    // Modal message with one "&OK" button; returns when it has closed.
    virtual void ShowMessage(const std::string& text) = 0;

    // Modal question; returns when it has closed, the answer left in
    // ConversionState::DialogAnswer.
    virtual void AskConfirm(const std::string& text) = 0;

    // The caption of the confirm button for the next showing only.
    virtual void SetConfirmCaption(const std::string& caption) = 0;

    virtual bool DialogShowing() const = 0;

    // Whether a question is answered as soon as it is asked, nobody waited for: then what
    // the engine found before it still holds when it writes, and is not asked again.
    virtual bool AnswersAtOnce() const { return false; }

    // Follows the failure report of a script that could not be written: the system's
    // reason and the file (page or script path) it concerns. The window shows only the
    // report; a console adds this line.
    virtual void TellFailureReason(const std::string& file, const WriteResult& result) {
        static_cast<void>(file);
        static_cast<void>(result);
    }
};

}  // namespace tagsmith
