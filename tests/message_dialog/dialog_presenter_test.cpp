/*
 * Drives the presenter through real modal showings and checks the answer it leaves in the shared
 * state, the dialog's look and place, and its lifetime. AskConfirm() and ShowMessage() block until
 * the dialog closes, so each test hands WhileShowing() an action that runs inside the modal loop,
 * notes what it sees in local variables and closes the dialog; the checks follow once the call has
 * returned. Every test and every data row gets a new owner, a reset state and a new presenter.
 */
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "dialog_presenter.h"
#include "dialog_test_support.h"
#include "message_dialog.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/messages.h"

using tagsmith::ConversionState;
using tagsmith::DialogPresenter;
using tagsmith::MessageDialog;

namespace {

// A value that neither button writes, to tell whether one did.
constexpr std::int16_t kUntouched = 7;

// Finds a button by its object name; the result is null when there is none, and most callers use
// it unchecked. `cmd_1` confirms, while `cmd_2` is Cancel in a question and OK in a message.
QPushButton* Button(MessageDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// What a showing looked like, read while it showed.
struct Showing {
    // Captions are compared with their "&", so a change of the shortcut letter shows up too.
    bool confirm_shown = false;
    QString confirm_caption;
    QString cancel_caption;
    bool confirm_default = false;
    bool cancel_default = false;
    // Lets QCOMPARE compare whole lists of showings.
    bool operator==(const Showing&) const = default;
};

// Has to run while the dialog is open: a child widget counts as visible only when its window is.
Showing Observe(MessageDialog* dialog) {
    return {Button(dialog, "cmd_1")->isVisible(), Button(dialog, "cmd_1")->text(),
            Button(dialog, "cmd_2")->text(), Button(dialog, "cmd_1")->isDefault(),
            Button(dialog, "cmd_2")->isDefault()};
}

}  // namespace

class DialogPresenterTest : public QObject {
    Q_OBJECT

private slots:
    // The owner must be active before a test starts, since one test checks that activation returns
    // to it. The state is reset in place, because the presenter built next works on that same
    // object.
    void init() {
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(100, 100, 501, 233);
        owner_->show();
        QVERIFY(QTest::qWaitForWindowActive(owner_.get()));
        state_ = ConversionState{};
        presenter_ = std::make_unique<DialogPresenter>(state_, owner_.get());
    }

    // The presenter goes first because it was given a pointer to the owner.
    void cleanup() {
        presenter_.reset();
        owner_.reset();
    }

    // Setting a caption only prepares the next showing and must not open anything.
    void isNotShowingBeforeAnyShowing() {
        QVERIFY(!presenter_->IsShowing());
        presenter_->SetConfirmCaption(QStringLiteral("C&ontiune"));
        QVERIFY(!presenter_->IsShowing());
        QVERIFY(ShowingDialog() == nullptr);
    }

    // Each way of answering, sent as a user would inside the modal showing.
    void answersByKeyAndClick_data() {
        // A row fills either `keys` or `click`, not both. An empty `caption` leaves the confirm
        // button with its default one.
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        const int yes = ConversionState::kConfirmed;
        const int no = ConversionState::kCancelled;
        QTest::newRow("message/enter") << false << ""
                                       << "Return"
                                       << "" << no;
        // Qt has separate key codes for Return and the keypad's Enter, so each needs a row.
        QTest::newRow("message/keypad enter") << false << ""
                                              << "Enter"
                                              << "" << no;
        QTest::newRow("message/esc") << false << ""
                                     << "Esc"
                                     << "" << no;
        // The OK of a message writes the cancelled answer. Alt+O therefore means no here, through
        // "&OK", but yes in a question, through "&Overwrite".
        QTest::newRow("message/alt+o") << false << ""
                                       << "Alt+O"
                                       << "" << no;
        QTest::newRow("message/click ok") << false << ""
                                          << ""
                                          << "cmd_2" << no;
        QTest::newRow("confirm/enter") << true << ""
                                       << "Return"
                                       << "" << yes;
        QTest::newRow("confirm/esc") << true << ""
                                     << "Esc"
                                     << "" << no;
        QTest::newRow("confirm/alt+o") << true << ""
                                       << "Alt+O"
                                       << "" << yes;
        QTest::newRow("confirm/alt+c") << true << ""
                                       << "Alt+C"
                                       << "" << no;
        QTest::newRow("confirm/click overwrite") << true << ""
                                                 << ""
                                                 << "cmd_1" << yes;
        QTest::newRow("confirm/click cancel") << true << ""
                                              << ""
                                              << "cmd_2" << no;
        // Return follows the focus: after one Tab it confirms, after two it cancels.
        QTest::newRow("confirm/tab enter") << true << ""
                                           << "Tab, Return"
                                           << "" << yes;
        QTest::newRow("confirm/tab tab enter") << true << ""
                                               << "Tab, Tab, Return"
                                               << "" << no;
        QTest::newRow("confirm/tab esc") << true << ""
                                         << "Tab, Esc"
                                         << "" << no;
        // This caption has its "&" before the "o", so Alt+O must still confirm when the caption is
        // replaced.
        QTest::newRow("continue/alt+o") << true << "C&ontiune"
                                        << "Alt+O"
                                        << "" << yes;
        QTest::newRow("continue/enter") << true << "C&ontiune"
                                        << "Return"
                                        << "" << yes;
        QTest::newRow("continue/esc") << true << "C&ontiune"
                                      << "Esc"
                                      << "" << no;
    }

    void answersByKeyAndClick() {
        QFETCH(bool, confirm);
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        QFETCH(QString, click);
        QFETCH(int, answer);
        if (!caption.isEmpty()) {
            presenter_->SetConfirmCaption(caption);
        }
        // Without this, a row expecting the value already in the state would pass even if no
        // button wrote it.
        state_.DialogAnswer = kUntouched;
        // Both flags start opposite to what is expected, so an action that never ran fails the
        // checks below.
        bool showing_before = false;
        bool showing_after = true;
        WhileShowing(
            [&](MessageDialog* dialog) {
                showing_before = presenter_->IsShowing();
                if (!keys.isEmpty()) {
                    // The text is parsed as a list of key presses: "Tab, Tab, Return" becomes
                    // three, sent in that order.
                    tagsmith::testing::Type(QKeySequence(keys));
                } else {
                    QTest::mouseClick(dialog->findChild<QPushButton*>(click), Qt::LeftButton);
                }
                tagsmith::testing::WaitUntilClosed(dialog);
                // Closed by its button, though the modal showing has not returned yet.
                showing_after = presenter_->IsShowing();
            },
            confirm);
        QVERIFY(showing_before);
        QVERIFY(!showing_after);
        QCOMPARE(int(state_.DialogAnswer), answer);
        QVERIFY(!presenter_->IsShowing());
        QVERIFY(ShowingDialog() == nullptr);
        // The owner is active again.
        QVERIFY(tagsmith::testing::WaitUntilActive(owner_.get()));
    }

    // A close that no button made, as the window system may do, answers nothing.
    void closingOtherwiseLeavesTheAnswer_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("before");
        // With kConfirmed stored beforehand, a plain close leaves kConfirmed standing, unlike Esc,
        // which writes kCancelled. A caller that must not take an old yes for a new one has to
        // reset the answer before asking.
        QTest::newRow("message/after a confirm") << false << int(ConversionState::kConfirmed);
        QTest::newRow("confirm/reset to cancel") << true << int(ConversionState::kCancelled);
        QTest::newRow("confirm/after a confirm") << true << int(ConversionState::kConfirmed);
    }

    void closingOtherwiseLeavesTheAnswer() {
        QFETCH(bool, confirm);
        QFETCH(int, before);
        state_.DialogAnswer = std::int16_t(before);
        WhileShowing([](MessageDialog* dialog) { dialog->close(); }, confirm);
        QCOMPARE(int(state_.DialogAnswer), before);
        QVERIFY(!presenter_->IsShowing());
    }

    void switchesModesBothWaysBetweenShowings() {
        const Showing confirm{true, "&Overwrite", "&Cancel", true, false};
        // The confirm button is hidden in a message but keeps its "&Overwrite" caption, and the
        // default moves to the other button.
        const Showing message{false, "&Overwrite", "&OK", false, true};
        QList<Showing> seen;
        // The order covers question to message, message to question and two messages in a row, so
        // a mode left over from the showing before would be noticed.
        for (const bool ask : {true, false, true, false, false, true}) {
            WhileShowing(
                [&](MessageDialog* dialog) {
                    seen.append(Observe(dialog));
                    // Sent to the widget with the focus, as a real key press would be, and not to
                    // the dialog directly.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                },
                ask);
        }
        QCOMPARE(seen, (QList<Showing>{confirm, message, confirm, message, message, confirm}));
    }

    // The confirm caption serves the next showing only, whatever its mode.
    void confirmCaptionLastsOneShowing() {
        const QString continue_caption = QStringLiteral("C&ontiune");
        QStringList captions;
        // Reads the caption even when the button is hidden, which is how the message showing below
        // can be checked.
        const auto record = [&](MessageDialog* dialog) {
            captions.append(Button(dialog, "cmd_1")->text());
            Button(dialog, "cmd_2")->click();
        };
        presenter_->SetConfirmCaption(continue_caption);
        WhileShowing(record, true);
        WhileShowing(record, true);
        // The message uses up the caption although it does not show the button, so the question
        // after it is back to "&Overwrite".
        presenter_->SetConfirmCaption(continue_caption);
        WhileShowing(record, false);
        WhileShowing(record, true);
        QCOMPARE(captions,
                 (QStringList{continue_caption, "&Overwrite", continue_caption, "&Overwrite"}));
    }

    // Each showing has a dialog of its own, destroyed when it has closed.
    void destroysTheDialogAfterEveryShowing() {
        // A QPointer turns null by itself when its object is destroyed, so it can be tested after
        // the showing.
        QPointer<MessageDialog> first;
        WhileShowing(
            [&](MessageDialog* dialog) {
                first = dialog;
                // Marks the object itself. Comparing addresses would prove nothing, as a new
                // dialog may be given the memory of the old one.
                dialog->setProperty("touched", true);
                Button(dialog, "cmd_2")->click();
            },
            true);
        QVERIFY(first.isNull());
        bool touched = true;
        WhileShowing(
            [&](MessageDialog* dialog) {
                touched = dialog->property("touched").isValid();
                Button(dialog, "cmd_2")->click();
            },
            true);
        QVERIFY(!touched);
    }

    void showsModallyOverTheOwner() {
        bool modal = false;
        // Noted during the showing, because the dialog no longer exists when the checks run.
        QWidget* parent = nullptr;
        WhileShowing(
            [&](MessageDialog* dialog) {
                modal = QApplication::activeModalWidget() == dialog &&
                        dialog->windowModality() != Qt::NonModal;
                parent = dialog->parentWidget();
                Button(dialog, "cmd_2")->click();
            },
            false);
        QVERIFY(modal);
        QCOMPARE(parent, owner_.get());
    }

    void centresOnTheOwnerWhereverItStands_data() {
        QTest::addColumn<QPoint>("owner_at");
        QTest::newRow("top left") << QPoint(0, 0);
        QTest::newRow("middle") << QPoint(150, 180);
        // The rows that reach off the screen show that the dialog follows its owner and is not
        // pushed back into view.
        QTest::newRow("partly off the top left") << QPoint(-200, -100);
        QTest::newRow("partly off the bottom right") << QPoint(600, 500);
    }

    void centresOnTheOwnerWhereverItStands() {
        QFETCH(QPoint, owner_at);
        owner_->move(owner_at);
        QCoreApplication::processEvents();  // lets the window system settle the move
        QRect shown;
        WhileShowing(
            [&](MessageDialog* dialog) {
                shown = dialog->geometry();
                Button(dialog, "cmd_2")->click();
            },
            false);
        const QPoint offset = shown.center() - owner_->geometry().center();
        // One pixel is allowed for rounding: the heights 233 and 140 differ by 93, which cannot be
        // split evenly above and below.
        QVERIFY2(offset.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void neverGrowsForLongText_data() {
        QTest::addColumn<QString>("text");
        // The folder part alone is 17 x 60 = 1020 characters with no space at which to break.
        QTest::newRow("long path")
            << QString::fromLatin1(tagsmith::messages::kErrorFileNotFound.data()) +
                   QStringLiteral("\r\n") + QStringLiteral("/very/long/folder").repeated(60);
        QTest::newRow("many lines") << QStringLiteral("line\r\n").repeated(40);
        QTest::newRow("many words") << QStringLiteral("word ").repeated(400);
        QTest::newRow("empty") << QString();
    }

    void neverGrowsForLongText() {
        QFETCH(QString, text);
        QSize size;
        QRect label;
        WhileShowing(
            [&](MessageDialog* dialog) {
                size = dialog->size();
                label = dialog->findChild<QLabel*>(QStringLiteral("lblDialogTxt"))->geometry();
                Button(dialog, "cmd_2")->click();
            },
            false, text);
        // The same fixed sizes are expected for every row, the empty text included.
        QCOMPARE(size, QSize(399, 140));
        QCOMPARE(label, QRect(80, 16, 302, 69));
    }

    void showsTheTextItIsGiven() {
        QString shown;
        WhileShowing(
            [&](MessageDialog* dialog) {
                shown = dialog->findChild<QLabel*>(QStringLiteral("lblDialogTxt"))->text();
                Button(dialog, "cmd_2")->click();
            },
            true, QStringLiteral("ERROR: File already exists ! \r\n/site/a & b.pl"));
        // The carriage return is dropped, while the "&" of the path stays as it is and is not
        // doubled.
        QCOMPARE(shown, QStringLiteral("ERROR: File already exists ! \n/site/a & b.pl"));
    }

private:
    // The dialog showing over the owner, if any.
    MessageDialog* ShowingDialog() const {
        // Relies on the dialog being a child of the owner. A dialog that is closed but not yet
        // destroyed counts as none.
        auto* dialog = owner_->findChild<MessageDialog*>();
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    // Shows the dialog and runs `action` inside its modal loop; the showing must end there.
    void WhileShowing(const std::function<void(MessageDialog*)>& action, bool confirm,
                      const QString& text = QStringLiteral("ABC\r\nDEF")) {
        bool ran = false;
        // Queued before the showing, because the calls below block; the timer then fires inside
        // the dialog's own event loop. The captured locals are still alive there, as this function
        // has not returned.
        QTimer::singleShot(0, owner_.get(), [&] {
            MessageDialog* dialog = ShowingDialog();
            if (dialog == nullptr) {
                return;
            }
            // Keys reach the dialog only once it is active. If it never becomes active the action
            // still runs, but `ran` stays false and the test fails.
            ran = tagsmith::testing::WaitUntilActive(dialog);
            action(dialog);
            // The dialog can still be used after the action closed it: the blocking call cannot
            // return, and so cannot destroy it, until this callback has ended.
            if (dialog->isVisible()) {
                ran = false;
                dialog->reject();  // keeps a failing test from hanging
            }
        });
        if (confirm) {
            presenter_->AskConfirm(text);
        } else {
            presenter_->ShowMessage(text);
        }
        // A failure here leaves only this helper; the calling test goes on to its own checks.
        QVERIFY2(ran, "the dialog did not show, or the action left it open");
    }

    // Declared first and so destroyed last, after the presenter that writes to it.
    ConversionState state_;
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<DialogPresenter> presenter_;
};

QTEST_MAIN(DialogPresenterTest)
#include "dialog_presenter_test.moc"
