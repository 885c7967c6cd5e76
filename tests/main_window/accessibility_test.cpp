// The windows as screen readers and the keyboard meet them: every control the keyboard
// reaches has a name a user would recognise and a fitting role, the status line is a
// status text whose changes are announced, and the whole job needs no mouse.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "engine_text.h"
#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::ToEngine;
using tagsmith::testing::Answer;
using tagsmith::testing::Control;
using tagsmith::testing::DialogAnswerer;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

struct Spoken {
    QString name;
    QAccessible::Role role;
};

Spoken SpokenAs(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? Spoken{face->text(QAccessible::Name), face->role()}
                : Spoken{QString(), QAccessible::NoRole};
}

// The widgets Tab reaches from `start`, in order, until it comes back.
std::vector<QWidget*> TabChain(QWidget* start) {
    std::vector<QWidget*> chain;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!chain.empty() && now == chain.front()) {
            break;
        }
        chain.push_back(now);
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return chain;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        WriteFile(PathIn(folder_, "page.html"), "<p>hi</p>\r\n");
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // With every button enabled, as after a conversion, Tab reaches each control once.
    void everyReachableControlHasAName() {
        for (const char* name : {"cmdGotoDir", "cmdViewHtml", "cmdViewPerl"}) {
            Control<>(window_.get(), name)->setEnabled(true);
        }
        const std::map<QString, Spoken> expected = {
            {"txtPath", {"Path to HTML:", QAccessible::EditableText}},
            {"cmdBrowse", {"Browse", QAccessible::Button}},
            {"cmdGotoDir", {"Goto Dir", QAccessible::Button}},
            {"cmdViewHtml", {"View Html", QAccessible::Button}},
            {"cmdViewPerl", {"View Perl", QAccessible::Button}},
            {"cmdClose", {"Close", QAccessible::Button}},
        };
        QStringList reached;
        for (QWidget* widget : TabChain(Control<>(window_.get(), "txtPath"))) {
            reached << widget->objectName();
            const auto it = expected.find(widget->objectName());
            QVERIFY2(it != expected.end(), qPrintable(widget->objectName()));
            const Spoken spoken = SpokenAs(widget);
            QCOMPARE(spoken.name, it->second.name);
            QCOMPARE(spoken.role, it->second.role);
        }
        QCOMPARE(reached.size(), int(expected.size()));
    }

    // The status line is a status text that reads out what it shows. (Its label announces
    // each change itself; the offscreen platform has no accessibility bridge to hear it.)
    void statusLineIsAStatusText() {
        auto* status = Control<QLabel>(window_.get(), "lblStatus");
        QCOMPARE(SpokenAs(status).role, QAccessible::StatusBar);
        window_->RequestConversionOf(ToEngine(PathIn(folder_, "page.html")));
        QCOMPARE(SpokenAs(status).name, "Created PERL File: " + PathIn(folder_, "page.pl"));
    }

    // The dialog opens with the focus on its hidden holder, which reads out the text; its
    // buttons are named by their captions.
    void dialogReadsItsText() {
        DialogAnswerer answerer({Answer::Escape});
        Spoken holder;
        Spoken text;
        Spoken confirm;
        Spoken cancel;
        answerer.while_showing = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            holder = SpokenAs(QApplication::focusWidget());
            text = SpokenAs(Control<>(dialog, "lblDialogTxt"));
            confirm = SpokenAs(Control<>(dialog, "cmd_1"));
            cancel = SpokenAs(Control<>(dialog, "cmd_2"));
        };
        window_->RequestConversionOf(ToEngine(PathIn(folder_, "notes.doc")));
        const QString shown = "ERROR: Unrecognized file type : \"doc\"\n[" +
                              PathIn(folder_, "notes.doc") + "]\nContinue Tagsmithing this file?";
        QCOMPARE(holder.name, shown);
        QCOMPARE(text.name, shown);
        QCOMPARE(confirm.name, QString("Contiune"));
        QCOMPARE(cancel.name, QString("Cancel"));
    }

    // Type a path, Enter, answer the question, open the viewers and the folder, close: all
    // from the keyboard.
    void wholeJobByKeyboard() {
        WriteFile(PathIn(folder_, "page.pl"), "old\n");
        QWidget* box = QApplication::focusWidget();
        QCOMPARE(box, Control<>(window_.get(), "txtPath"));
        QTest::keyClicks(box, PathIn(folder_, "page.html"));
        DialogAnswerer answerer({Answer::Enter});
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        // The window takes the keyboard back once the dialog has gone.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(Control<QLabel>(window_.get(), "lblStatus")->text(),
                 "Created PERL File: " + PathIn(folder_, "page.pl"));
        int clicked = 0;
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_P, Qt::Key_G}) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            // An access key clicks a moment later, as a visible press.
            ++clicked;
            QTRY_COMPARE(desktop_.calls.size(), clicked);
        }
        QCOMPARE(desktop_.calls, (QStringList{"editor " + PathIn(folder_, "page.html"),
                                              "editor " + PathIn(folder_, "page.pl"),
                                              "folder " + PathIn(folder_, "page.html")}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(window_->Ended());
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder folder_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
