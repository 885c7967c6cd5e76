// Both windows as they are painted under a right-to-left layout direction (-reverse, or a
// right-to-left language): the design's places, the sentences and the paths read exactly as
// they do left to right.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "main_window.h"
#include "message_dialog.h"
#include "tagsmith/conversion_state.h"
#include "window_test_support.h"

using tagsmith::MainWindow;

namespace {

struct Shown {
    QImage window;
    QImage dialog;
};

Shown ShownIn(Qt::LayoutDirection direction, const QString& message) {
    QApplication::setLayoutDirection(direction);
    tagsmith::testing::RecordingDesktop desktop;
    MainWindow window(desktop);
    window.Start(std::string());
    tagsmith::testing::WindowFrontEndOn on(&window);
    on.controls.path->setText(QStringLiteral("/srv/site/index.html"));
    on.front_end.SetStatus("Created PERL File: /srv/site/index.pl", tagsmith::StatusColor::Blue);
    tagsmith::ConversionState state;
    tagsmith::MessageDialog dialog(state, &window);
    dialog.SetText(message);
    dialog.SetMode(tagsmith::DialogMode::Confirm);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowExposed(&dialog)) {
        return {};
    }
    // The focus holder, under its button, takes the path box's blinking cursor out of sight.
    on.controls.focus_holder->setFocus();
    return {window.grab().toImage(), dialog.grab().toImage()};
}

}  // namespace

class LayoutDirectionTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setLayoutDirection(Qt::LeftToRight); }

    void readsAsLeftToRight_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("exists") << QStringLiteral(
            "! ERROR: File already exists\r\n/srv/site/index.pl\r\nOverwrite it?");
        QTest::newRow("unrecognised") << QStringLiteral(
            "ERROR: Unrecognized file type : \"doc\"\r\n[/srv/site/notes.doc]\r\n"
            "Continue Tagsmithing this file?");
    }

    void readsAsLeftToRight() {
        QFETCH(QString, message);
        const Shown left_to_right = ShownIn(Qt::LeftToRight, message);
        const Shown right_to_left = ShownIn(Qt::RightToLeft, message);
        QVERIFY(!left_to_right.window.isNull() && !right_to_left.window.isNull());
        QCOMPARE(right_to_left.window, left_to_right.window);
        QCOMPARE(right_to_left.dialog, left_to_right.dialog);
    }
};

QTEST_MAIN(LayoutDirectionTest)
#include "layout_direction_test.moc"
