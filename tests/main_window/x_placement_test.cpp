// Where the windows go under a real X server with a real window manager, whose frames
// the offscreen platform cannot show: the question over a first run's window is centred on
// the framed window, and a stored place whose title bar cannot be taken hold of is given
// up for the centre of the screen.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <cstdio>
#include <memory>

#include "engine_text.h"
#include "main_window.h"
#include "window_test_support.h"
#include "x_session.h"

using tagsmith::MainWindow;
using tagsmith::ToEngine;
using tagsmith::testing::Answer;
using tagsmith::testing::DialogAnswerer;
using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

QString g_missing;  // why there is no X session; empty when there is one

// Waits until the window manager has framed the window and the frame stands still.
bool Framed(QWidget* window) {
    QRect last;
    int steady = 0;
    for (int i = 0; i < 200 && steady < 5; ++i) {
        QTest::qWait(20);
        const QRect frame = window->frameGeometry();
        steady = frame == last && frame != window->geometry() ? steady + 1 : 0;
        last = frame;
    }
    return steady >= 5;
}

}  // namespace

class XPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!g_missing.isEmpty()) {
            QSKIP(qPrintable(g_missing));
        }
        QFile::remove(config_home_.StoreFile());
    }

    void cleanup() { window_.reset(); }

    // A first run, no place stored, a page of another type on the command line: the
    // question opens centred on the main window as the window manager framed it.
    void FirstQuestionCentredOnFramedWindow_data() {
        QTest::addColumn<bool>("stored");
        QTest::newRow("first-run") << false;
        QTest::newRow("later-run") << true;
    }

    void FirstQuestionCentredOnFramedWindow() {
        QFETCH(bool, stored);
        if (stored) {
            QSettings store("Tagsmith", "Tagsmith");
            store.setValue("Settings/MainLeft", "3000");
            store.setValue("Settings/MainTop", "3000");
        }
        const QString page = PathIn(folder_, "page.xyz");
        WriteFile(page, "<p>hi</p>\r\n");
        window_ = std::make_unique<MainWindow>(desktop_);
        DialogAnswerer answerer({Answer::ClickCancel});
        QRect owner_frame;
        QRect dialog_frame;
        answerer.while_showing = [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(Framed(window_.get()));
            QVERIFY(Framed(dialog));
            owner_frame = window_->frameGeometry();
            dialog_frame = dialog->frameGeometry();
        };
        window_->Start(ToEngine(page));
        QVERIFY(!owner_frame.isEmpty());
        const QPointF owner_centre = QRectF(owner_frame).center();
        const QPointF dialog_centre = QRectF(dialog_frame).center();
        QVERIFY2(qAbs(owner_centre.x() - dialog_centre.x()) <= 1 &&
                     qAbs(owner_centre.y() - dialog_centre.y()) <= 1,
                 qPrintable(QStringLiteral("window frame %1,%2 %3x%4, dialog frame %5,%6 %7x%8")
                                .arg(owner_frame.x())
                                .arg(owner_frame.y())
                                .arg(owner_frame.width())
                                .arg(owner_frame.height())
                                .arg(dialog_frame.x())
                                .arg(dialog_frame.y())
                                .arg(dialog_frame.width())
                                .arg(dialog_frame.height())));
    }

    // Stored places at each edge of the 1024 x 768 screen, in pixels of the frame's top
    // left corner; "kept" where the title bar that the window manager draws can be taken
    // hold of, otherwise the window is centred on the screen.
    void StoredPlaceKeptWhileTitleBarCanBeGrabbed_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("kept");
        QTest::newRow("top/title-bar-above-screen") << 100 << -150 << false;
        QTest::newRow("top/title-bar-just-above-screen") << 100 << -30 << false;
        QTest::newRow("top/title-bar-on-screen") << 100 << 0 << true;
        QTest::newRow("bottom/title-bar-on-screen") << 100 << 730 << true;
        QTest::newRow("bottom/title-bar-below-screen") << 100 << 766 << false;
        QTest::newRow("left/60-pixels-shown") << -450 << 100 << true;
        QTest::newRow("left/10-pixels-shown") << -500 << 100 << false;
        QTest::newRow("right/60-pixels-shown") << 964 << 100 << true;
        QTest::newRow("right/10-pixels-shown") << 1014 << 100 << false;
    }

    void StoredPlaceKeptWhileTitleBarCanBeGrabbed() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, kept);
        {
            QSettings store("Tagsmith", "Tagsmith");
            store.setValue("Settings/MainLeft", QString::number(left * 15));
            store.setValue("Settings/MainTop", QString::number(top * 15));
        }
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        QVERIFY(Framed(window_.get()));
        const QRect frame = window_->frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint centred(qRound(screen.width() / 2.0 - frame.width() / 2.0),
                             qRound(screen.height() / 2.0 - frame.height() / 2.0));
        const QPoint expected = kept ? QPoint(left, top) : centred;
        QVERIFY2(qAbs(frame.x() - expected.x()) <= 1 && qAbs(frame.y() - expected.y()) <= 1,
                 qPrintable(QStringLiteral("frame at %1,%2, expected %3,%4 (title bar %5 px)")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(window_->geometry().y() - frame.y())));
    }

    // In a Wayland session that also offers X (XWayland), the program asks Qt for X first,
    // where its place can be read and set: Qt never tries Wayland, and the page converts.
    void XChosenBeforeWayland_data() {
        QTest::addColumn<QString>("session");
        QTest::newRow("wayland-session") << "wayland";
        QTest::newRow("no-session-type") << "";
    }

    void XChosenBeforeWayland() {
        QFETCH(QString, session);
        const QString page = PathIn(folder_, "index.html");
        WriteFile(page, "<p>hi</p>\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
        environment.insert("WAYLAND_DISPLAY", "tagsmith-test-no-compositor");
        environment.insert("XDG_SESSION_TYPE", session);
        environment.insert("XDG_CONFIG_HOME", config_home_.Path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(TAGSMITH_EXECUTABLE, {page});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(PathIn(folder_, "index.pl")) ||
                                     program.state() == QProcess::NotRunning,
                                 20000);
        program.kill();
        program.waitForFinished();
        const QByteArray errors = program.readAllStandardError();
        QVERIFY(QFileInfo::exists(PathIn(folder_, "index.pl")));
        QVERIFY2(!errors.toLower().contains("wayland"), errors.constData());
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder folder_;
    std::unique_ptr<MainWindow> window_;
};

int main(int argc, char** argv) {
    const tagsmith::testing::XSession session;
    if (session.Ready()) {
        qputenv("DISPLAY", session.Display());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The private X session has no session bus beside it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tagsmith-test-bus");
    } else {
        g_missing = "no X server with a window manager: " + session.Missing();
        std::printf("SKIP: %s\n", qPrintable(g_missing));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    XPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "x_placement_test.moc"
