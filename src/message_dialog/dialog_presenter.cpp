#include "dialog_presenter.h"

#include "message_dialog.h"

namespace tagsmith {

DialogPresenter::DialogPresenter(ConversionState& state, QWidget* owner)
    : state_(state), owner_(owner) {}

void DialogPresenter::ShowMessage(const QString& text) {
    Show(text, false);
}

void DialogPresenter::AskConfirm(const QString& text) {
    Show(text, true);
}

void DialogPresenter::SetConfirmCaption(const QString& caption) {
    next_confirm_caption_ = caption;
    confirm_caption_set_ = true;
}

bool DialogPresenter::IsShowing() const {
    return dialog_ && dialog_->isVisible();
}

void DialogPresenter::Show(const QString& text, bool confirm) {
    QPointer<QWidget> owner = owner_;
    QPointer<MessageDialog> dialog = new MessageDialog(state_, owner_);
    dialog->SetText(text);
    // The caption serves the next showing only, whichever mode it is in.
    if (confirm_caption_set_) {
        dialog->SetConfirmCaption(next_confirm_caption_);
    }
    next_confirm_caption_.clear();
    confirm_caption_set_ = false;
    dialog->SetMode(confirm ? DialogMode::Confirm : DialogMode::Message);

    dialog_ = dialog;
    // Accepted only when one of the two buttons closed it.
    const bool answered = dialog->exec() == QDialog::Accepted;
    // Gone with its owner if that closed meanwhile; otherwise destroyed here, so that
    // nothing set for this showing reaches the next one.
    delete dialog.data();
    if (answered && owner) {
        owner->activateWindow();
    }
}

}  // namespace tagsmith
