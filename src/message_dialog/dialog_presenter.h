#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace tagsmith {

struct ConversionState;
class MessageDialog;

// Shows the message dialog modally over its owner: a new dialog from the design for
// every showing, so that nothing set for one showing leaks into the next.
class DialogPresenter {
public:
    DialogPresenter(ConversionState& state, QWidget* owner);

    // The text with the single button "&OK"; returns when the dialog has closed.
    void ShowMessage(const QString& text);

    // The text with the confirm button and "&Cancel"; returns when the dialog has closed,
    // the answer left in ConversionState::DialogAnswer (only the two buttons write it).
    void AskConfirm(const QString& text);

    // The confirm button's caption for the next showing only ("&Overwrite" otherwise).
    void SetConfirmCaption(const QString& caption);

    // True from the showing until a button closes the dialog.
    bool IsShowing() const;

private:
    void Show(const QString& text, bool confirm);

    ConversionState& state_;
    QWidget* owner_;
    QString next_confirm_caption_;
    bool confirm_caption_set_ = false;
    QPointer<MessageDialog> dialog_;
};

}  // namespace tagsmith
