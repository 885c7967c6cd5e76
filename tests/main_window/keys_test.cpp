// The keyboard in both windows: a key pressed with Alt or Ctrl types no letter, an access
// key of a disabled button does nothing, and a held Esc or Enter acts on its first press
// only, its repeats reaching whichever window has the focus by then.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "engine_text.h"
#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::ToEngine;
using tagsmith::testing::Answer;
using tagsmith::testing::Control;
using tagsmith::testing::DialogAnswerer;
using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// What the window system delivers while a key is held: repeated presses, each offered to
// the shortcuts first and then to the widget with the focus.
void DeliverRepeats(Qt::Key key, const QString& text, int repeats = 3) {
    for (int i = 0; i < repeats; ++i) {
        // Read anew for every repeat, because the one before may have moved the focus or closed a
        // window.
        QWidget* focus = QApplication::focusWidget();
        // In a helper this marks the test as failed but returns only from the helper; the caller
        // carries on.
        QVERIFY(focus != nullptr);
        // True means that a shortcut took the key, and then the widget gets no key press for this
        // repeat.
        if (qt_sendShortcutOverrideEvent(focus, 0, key, Qt::NoModifier, text, true, 1)) {
            continue;
        }
        // The last argument marks the press as an automatic repeat, which is what sets it apart
        // from a first press. No release is sent, as the key is still held.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(focus, &press);
    }
}

}  // namespace

class KeysTest : public QObject {
    Q_OBJECT

private slots:
    // Empties the list of recorded calls, so that a row does not see those of the row before.
    void init() { desktop_ = tagsmith::testing::RecordingDesktop(); }
    void cleanup() { window_.reset(); }

    void ModifiedKeyTypesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("calls");
        // Keys and modifiers travel as plain ints and are turned back into Qt's types in the test.
        const int alt = Qt::AltModifier;
        // A newly started window has these buttons disabled, so their access keys must leave both
        // the path box and the list of calls empty.
        QTest::newRow("alt/h-of-disabled-view-html")
            << int(Qt::Key_H) << alt << "" << QStringList{};
        QTest::newRow("alt/p-of-disabled-view-perl")
            << int(Qt::Key_P) << alt << "" << QStringList{};
        QTest::newRow("alt/g-of-disabled-goto-dir") << int(Qt::Key_G) << alt << "" << QStringList{};
        QTest::newRow("alt/x-of-no-button") << int(Qt::Key_X) << alt << "" << QStringList{};
        QTest::newRow("alt-shift/x")
            << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << "" << QStringList{};
        QTest::newRow("ctrl-alt/x")
            << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ControlModifier) << "" << QStringList{};
        QTest::newRow("ctrl/x") << int(Qt::Key_X) << int(Qt::ControlModifier) << ""
                                << QStringList{};
        // The counterpart to the rows above: an enabled button acts, its call is recorded as
        // "choose", and still no letter appears.
        QTest::newRow("alt/b-of-browse/acts")
            << int(Qt::Key_B) << alt << "" << QStringList{"choose"};
        QTest::newRow("plain/x/types")
            << int(Qt::Key_X) << int(Qt::NoModifier) << "x" << QStringList{};
        QTest::newRow("shift/x/types")
            << int(Qt::Key_X) << int(Qt::ShiftModifier) << "X" << QStringList{};
    }

    void ModifiedKeyTypesNothing() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QStringList, calls);
        ShowWindow();
        auto* path = Control<QLineEdit>(window_.get(), "txtPath");
        QCOMPARE(QApplication::focusWidget(), path);
        const auto with = Qt::KeyboardModifiers(modifiers);
        const char letter = QTest::keyToAscii(Qt::Key(key));
        // The shifted letter is a capital, so Shift with X is sent as "X", the others as "x".
        const QChar shown = with & Qt::ShiftModifier ? QChar(letter).toUpper() : QChar(letter);
        // The text is given explicitly, so the event carries a letter even with Alt or Ctrl; an
        // event without text could not show that the letter is held back.
        QTest::sendKeyEvent(QTest::Click, path, Qt::Key(key), QString(shown), with);
        QCOMPARE(path->text(), typed);
        // An access key clicks its button with a short animation.
        QTRY_COMPARE(desktop_.calls, calls);
        // Where no call is expected, the check above passes at once. The pause gives a delayed
        // click time to arrive, and the list is then compared again.
        QTest::qWait(200);
        QCOMPARE(desktop_.calls, calls);
    }

    // Editing with Ctrl still works where nothing is typed.
    void CtrlStillEdits() {
        ShowWindow();
        auto* path = Control<QLineEdit>(window_.get(), "txtPath");
        QTest::keyClicks(path, "abc");
        // The event carries the letter "a" as well. Typed, it would change the text; as an editing
        // command it selects all of "abc", which Backspace then removes in one stroke.
        QTest::sendKeyEvent(QTest::Click, path, Qt::Key_A, QString("a"), Qt::ControlModifier);
        QCOMPARE(path->selectedText(), QString("abc"));
        QTest::keyClick(path, Qt::Key_Backspace);
        QCOMPARE(path->text(), QString());
    }

    // The dialog's unseen focus holder takes no letter either.
    void ModifiedKeyInTheDialog() {
        ShowWindow();
        DialogAnswerer answerer({Answer::ClickCancel});
        // A starting value that cannot pass, so the test fails if the callback is never called.
        QString holder_text = "unread";
        answerer.while_showing = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* holder = Control<QLineEdit>(dialog, "Text1");
            // Sent straight to the hidden-from-view field, and read back before the dialog is
            // answered.
            QTest::sendKeyEvent(QTest::Click, holder, Qt::Key_X, QString("x"), Qt::AltModifier);
            holder_text = holder->text();
        };
        window_->RequestConversionOf(ToEngine(PathIn(folder_, "page.xyz")));
        QCOMPARE(holder_text, QString());
    }

    void HeldKeyAtTheWindow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b";
        QTest::newRow("enter/return") << int(Qt::Key_Return) << "\r";
        QTest::newRow("enter/keypad") << int(Qt::Key_Enter) << "\r";
    }

    // The repeats of a key that was first pressed on a dialog now answered: the window
    // neither closes nor converts.
    void HeldKeyAtTheWindow() {
        QFETCH(int, key);
        QFETCH(QString, text);
        const QString page = PathIn(folder_, "index.html");
        WriteFile(page, "<p>hi</p>\r\n");
        ShowWindow();
        auto* path = Control<QLineEdit>(window_.get(), "txtPath");
        // With a real page in the box, an Enter that was acted on would create index.pl, which the
        // last check looks for.
        path->setText(page);
        // Only repeats are sent, with no first press before them.
        DeliverRepeats(Qt::Key(key), text);
        QVERIFY(!window_->Ended());
        QVERIFY(window_->isVisible());
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "index.pl")));
    }

    void HeldKeyOnTheQuestion_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");  // in the dialog
        // The focus is varied because a focused button can handle Enter itself, while from the
        // text field the key has to be handled by the dialog.
        QTest::newRow("escape/focus-holder") << int(Qt::Key_Escape) << "\x1b"
                                             << "Text1";
        QTest::newRow("escape/confirm-button") << int(Qt::Key_Escape) << "\x1b"
                                               << "cmd_1";
        QTest::newRow("enter/focus-holder") << int(Qt::Key_Return) << "\r"
                                            << "Text1";
        QTest::newRow("enter/confirm-button") << int(Qt::Key_Return) << "\r"
                                              << "cmd_1";
        QTest::newRow("enter/cancel-button") << int(Qt::Key_Return) << "\r"
                                             << "cmd_2";
    }

    // The repeats of a key held since before the question opened answer nothing.
    void HeldKeyOnTheQuestion() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        ShowWindow();
        DialogAnswerer answerer({Answer::ClickCancel});
        bool still_showing = false;
        answerer.while_showing = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // DeliverRepeats() sends to whatever holds the focus, so the row's widget must have it
            // first.
            Control<>(dialog, focus.toUtf8().constData())->setFocus();
            DeliverRepeats(Qt::Key(key), text);
            // Has to be read inside the callback: once the request has returned, the dialog is
            // closed in either case, and nothing would tell whether the repeats or the final click
            // closed it.
            still_showing = dialog->isVisible();
        };
        window_->RequestConversionOf(ToEngine(PathIn(folder_, "page.xyz")));
        QVERIFY(still_showing);
        // Nor may a repeat of Esc have reached the main window and ended it.
        QVERIFY(!window_->Ended());
    }

private:
    // Called by each test itself, not by init(). If the window does not become active, the test is
    // marked as failed but the caller still continues.
    void ShowWindow() {
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder folder_;
    // Declared after the desktop it is given, so it is destroyed before it even without cleanup().
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
