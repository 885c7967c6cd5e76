// On Wayland, where a window can neither tell nor choose its place, the stored place is
// neither applied nor replaced: closing leaves the settings file as it was. Runs under a
// real compositor without a screen (weston's headless backend) that the test starts.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::FolderPath;
using tagsmith::testing::PathIn;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;

namespace {

// Starts a private compositor, runs the window against it and compares the settings file before
// and after a close. The order in main matters: Qt chooses its platform while QApplication is
// constructed, so the compositor must be up and the environment set by then. When there is no
// compositor, the reason travels from the session through this variable to init(), which skips
// each row.
QString g_missing;  // why there is no compositor; empty when there is one

// weston on its headless backend, with a socket of its own in a runtime folder of its own.
class WaylandSession {
public:
    // Failure is reported through missing_ alone; an early return leaves compositor_ unstarted,
    // which the destructor copes with.
    WaylandSession() {
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platforms/libqwayland-generic.so");
        if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
            missing_ = QStringLiteral("weston is not installed");
            return;
        }
        if (!QFileInfo::exists(plugin)) {
            missing_ = QStringLiteral("Qt's Wayland plugin is not installed");
            return;
        }
        // A runtime folder is expected to be open to its owner only.
        QFile::setPermissions(FolderPath(runtime_),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FolderPath(runtime_));
        compositor_.setProcessEnvironment(environment);
        compositor_.setStandardOutputFile(QProcess::nullDevice());
        compositor_.setStandardErrorFile(QProcess::nullDevice());
        compositor_.start(QStringLiteral("weston"),
                          {QStringLiteral("--backend=headless-backend.so"),
                           QStringLiteral("--shell=kiosk-shell.so"),
                           QStringLiteral("--idle-time=0"), QStringLiteral("--socket=") + kSocket});
        // start() does not wait for weston to listen, and a client can connect only once the
        // socket exists. The wait is at most about 200 x 50 ms = 10 s, and runs to its end even if
        // weston exits early.
        for (int i = 0; i < 200 && !QFileInfo::exists(PathIn(runtime_, kSocket)); ++i) {
            QThread::msleep(50);
        }
        if (!QFileInfo::exists(PathIn(runtime_, kSocket))) {
            missing_ = QStringLiteral("weston did not start");
        }
    }
    // A polite request first, then a kill after 5 s. If weston was never started, the waits return
    // at once. The process is gone before runtime_, which holds its socket, is destroyed.
    ~WaylandSession() {
        compositor_.terminate();
        if (!compositor_.waitForFinished(5000)) {
            compositor_.kill();
            compositor_.waitForFinished();
        }
    }
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    const QString& Missing() const { return missing_; }
    QString RuntimeFolder() const { return FolderPath(runtime_); }
    // One name serves weston's option, the wait for the socket and WAYLAND_DISPLAY; clients look
    // it up inside XDG_RUNTIME_DIR.
    static constexpr char kSocket[] = "tagsmith-test-wayland";

private:
    TempFolder runtime_;
    QProcess compositor_;
    QString missing_;
};

}  // namespace

class WaylandPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!g_missing.isEmpty()) {
            QSKIP(qPrintable(g_missing));
        }
        // A pass on another platform would say nothing about Wayland.
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
        // The rows share one config folder, so a file from the row before must not remain.
        QFile::remove(config_home_.StoreFile());
    }

    void ClosingKeepsTheStore_data() {
        QTest::addColumn<QByteArray>("stored");  // the settings file; empty: none
        // At 15 units a pixel, this place is (100, 200).
        QTest::newRow("place-stored") << QByteArray("[Settings]\nMainLeft=1500\nMainTop=3000\n");
        QTest::newRow("nothing-stored") << QByteArray();
    }

    void ClosingKeepsTheStore() {
        QFETCH(QByteArray, stored);
        if (!stored.isEmpty()) {
            QDir().mkpath(QFileInfo(config_home_.StoreFile()).path());
            tagsmith::testing::WriteFile(config_home_.StoreFile(), stored);
        }
        auto window = std::make_unique<MainWindow>(desktop_);
        window->Start(std::string());
        // The window must really have been shown, or the close would not be that of a window in
        // use.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->close();
        QVERIFY(window->Ended());
        if (stored.isEmpty()) {
            QVERIFY(!QFileInfo::exists(config_home_.StoreFile()));
        } else {
            // Compared byte for byte, so even the same values written in another layout would
            // fail.
            QCOMPARE(ReadFile(config_home_.StoreFile()), stored);
        }
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
};

int main(int argc, char** argv) {
    // Declared first and so destroyed last: the application drops its connection before weston is
    // ended.
    const WaylandSession session;
    if (session.Missing().isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.RuntimeFolder()));
        qputenv("WAYLAND_DISPLAY", WaylandSession::kSocket);
        qputenv("QT_QPA_PLATFORM", "wayland");
    } else {
        g_missing = "no Wayland compositor: " + session.Missing();
        std::printf("SKIP: %s\n", qPrintable(g_missing));
        // This platform needs no display, so QApplication can still be built and the rows reported
        // as skipped.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    WaylandPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "wayland_place_test.moc"
