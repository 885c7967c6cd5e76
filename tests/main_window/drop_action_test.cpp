// The action a drop hands back to the program it came from: a copy or a link, never a move,
// since a source that honours a move deletes the dropped page.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>

#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::Control;
using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

Q_DECLARE_METATYPE(Qt::DropActions)
Q_DECLARE_METATYPE(Qt::DropAction)

class DropActionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        WriteFile(PathIn(folder_, "page.html"), "<p>hi</p>\r\n");
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void answersWithACopyOrALink_data() {
        QTest::addColumn<Qt::DropActions>("offered");
        QTest::addColumn<Qt::DropAction>("proposed");
        QTest::addColumn<Qt::DropAction>("answered");  // IgnoreAction: refused
        QTest::newRow("all-three/move-proposed")
            << (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) << Qt::MoveAction
            << Qt::CopyAction;
        QTest::newRow("move-and-link/move-proposed")
            << (Qt::MoveAction | Qt::LinkAction) << Qt::MoveAction << Qt::LinkAction;
        QTest::newRow("copy-only")
            << Qt::DropActions(Qt::CopyAction) << Qt::CopyAction << Qt::CopyAction;
        QTest::newRow("move-only/refused")
            << Qt::DropActions(Qt::MoveAction) << Qt::MoveAction << Qt::IgnoreAction;
    }

    // Through the window system's entry, at the path box and on a label, so that every
    // target the filter watches answers alike.
    void answersWithACopyOrALink() {
        QFETCH(Qt::DropActions, offered);
        QFETCH(Qt::DropAction, proposed);
        QFETCH(Qt::DropAction, answered);
        for (const char* target : {"txtPath", "Label3"}) {
            const QPoint at = Control<>(window_.get(), target)->geometry().center();
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(PathIn(folder_, "page.html"))});
            QWindow* handle = window_->windowHandle();

            // Shift is how a user asks for a move: Qt then proposes one.
            const Qt::KeyboardModifiers keys =
                proposed == Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
            QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
            QCOMPARE(enter.proposedAction(), proposed);
            QCoreApplication::sendEvent(handle, &enter);
            QCOMPARE(enter.isAccepted(), answered != Qt::IgnoreAction);
            if (answered != Qt::IgnoreAction) {
                QCOMPARE(enter.dropAction(), answered);
            }

            QDropEvent drop(at, offered, &data, Qt::LeftButton, keys);
            QCoreApplication::sendEvent(handle, &drop);
            QCOMPARE(drop.isAccepted(), answered != Qt::IgnoreAction);
            if (answered != Qt::IgnoreAction) {
                QCOMPARE(drop.dropAction(), answered);
            }
            QCoreApplication::processEvents();
            const QString status = Control<QLabel>(window_.get(), "lblStatus")->text();
            QCOMPARE(status.startsWith("Created PERL File: "), answered != Qt::IgnoreAction);
            // The next target converts anew instead of asking to overwrite.
            QFile::remove(PathIn(folder_, "page.pl"));
        }
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    TempFolder folder_;
    tagsmith::testing::RecordingDesktop desktop_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(DropActionTest)
#include "drop_action_test.moc"
