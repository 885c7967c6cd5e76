#pragma once

#include <string>

#include "main_window_controls.h"
#include "tagsmith/front_end.h"

namespace tagsmith {

class DialogPresenter;

// The engine's front end on the main window: the path box, the three buttons, the
// status line and the repaint of the window, and the message dialog over it.
class WindowFrontEnd final : public FrontEnd {
public:
    WindowFrontEnd(const MainWindowControls& controls, DialogPresenter& dialog)
        : controls_(controls), dialog_(dialog) {}

    std::string PathText() const override;
    void SetPathText(const std::string& text) override;
    void SelectAllPath() override;
    void FocusPath() override;
    void SetButtonEnabled(ViewButton button, bool enabled) override;
    void Repaint() override;
    void SetStatus(const std::string& text, StatusColor color) override;
    void ShowMessage(const std::string& text) override;
    void AskConfirm(const std::string& text) override;
    void SetConfirmCaption(const std::string& caption) override;
    bool DialogShowing() const override;

    // What the window does whenever it becomes active: the whole path box is selected
    // and focused, so that a new path can be typed over the old one.
    void Activate();

private:
    const MainWindowControls& controls_;
    DialogPresenter& dialog_;
    // The path the engine put into the box, as bytes: while the box still shows it, the
    // bytes are read back, whatever encoding they are in.
    std::string engine_path_;
};

}  // namespace tagsmith
