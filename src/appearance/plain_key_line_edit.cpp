#include "plain_key_line_edit.h"

#include <QKeyEvent>

namespace tagsmith {

namespace {

bool IsEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

PlainKeyLineEdit::PlainKeyLineEdit(QWidget* parent) : QLineEdit(parent) {}

void PlainKeyLineEdit::keyPressEvent(QKeyEvent* event) {
    // The repeats of a held Enter are no new request.
    if (event->isAutoRepeat() && IsEnter(*event)) {
        event->accept();
        return;
    }
    if (event->text().isEmpty() ||
        !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The same key without its text: its editing still acts, nothing is typed.
    QKeyEvent untyped(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), QString(),
                      event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&untyped);
    event->setAccepted(untyped.isAccepted());
}

}  // namespace tagsmith
