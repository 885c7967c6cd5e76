#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

namespace tagsmith::testing {

// Waits until the window is the active one and its focus widget, if any, has the focus.
inline bool WaitUntilActive(QWidget* window) {
    return QTest::qWaitFor([window] {
        return QApplication::activeWindow() == window &&
               QApplication::focusWidget() == window->focusWidget();
    });
}

// Access keys click their button a moment later, as a visible press; waits for that.
inline bool WaitUntilClosed(QWidget* window) {
    return QTest::qWaitFor([window] { return !window->isVisible(); });
}

// Types each key of the sequence into whichever widget has the focus at that moment.
inline void Type(const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), keys[i].key(), keys[i].keyboardModifiers());
    }
}

}  // namespace tagsmith::testing
