/*
 * Carries the engine's requests to the widgets and the dialog, converting between the engine's
 * byte strings and Qt's text on the way. It holds only references to the controls and the dialog,
 * so MainWindow declares both ahead of it.
 */
#include "window_front_end.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>

#include "dialog_presenter.h"
#include "engine_text.h"

namespace tagsmith {

namespace {

QColor QtColor(StatusColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

}  // namespace

// An unedited box gives back exactly the bytes passed to SetPathText. Once the user changes a
// character the texts differ, and what the box shows is converted instead.
std::string WindowFrontEnd::PathText() const {
    const QString text = controls_.path->text();
    return text == FromEngine(engine_path_) ? engine_path_ : ToEngine(text);
}

void WindowFrontEnd::SetPathText(const std::string& text) {
    engine_path_ = text;
    controls_.path->setText(FromEngine(text));
}

void WindowFrontEnd::SelectAllPath() {
    controls_.path->selectAll();
}

void WindowFrontEnd::FocusPath() {
    controls_.path->setFocus(Qt::OtherFocusReason);
}

void WindowFrontEnd::SetButtonEnabled(ViewButton button, bool enabled) {
    switch (button) {
        case ViewButton::ViewHtml:
            controls_.view_html->setEnabled(enabled);
            break;
        case ViewButton::ViewPerl:
            controls_.view_perl->setEnabled(enabled);
            break;
        case ViewButton::GotoDir:
            controls_.goto_dir->setEnabled(enabled);
            break;
    }
}

// repaint(), not update(): the job works on without returning to the event loop.
void WindowFrontEnd::Repaint() {
    controls_.window->repaint();
}

// The colour goes in before the text, and the closing repaint shows both at once, even in the
// middle of a job.
void WindowFrontEnd::SetStatus(const std::string& text, StatusColor color) {
    QPalette palette = controls_.status->palette();
    palette.setColor(QPalette::WindowText, QtColor(color));
    controls_.status->setPalette(palette);
    controls_.status->setText(FromEngine(text));
    Repaint();
}

void WindowFrontEnd::ShowMessage(const std::string& text) {
    dialog_.ShowMessage(FromEngine(text));
    Activate();
}

// No answer is returned from here; the call ends by selecting and focusing the path again.
void WindowFrontEnd::AskConfirm(const std::string& text) {
    dialog_.AskConfirm(FromEngine(text));
    Activate();
}

void WindowFrontEnd::SetConfirmCaption(const std::string& caption) {
    dialog_.SetConfirmCaption(FromEngine(caption));
}

bool WindowFrontEnd::DialogShowing() const {
    return dialog_.IsShowing();
}

// The selection is made explicitly because focus given for OtherFocusReason does not select a line
// edit's text, as tabbing into it does.
void WindowFrontEnd::Activate() {
    SelectAllPath();
    FocusPath();
}

}  // namespace tagsmith
