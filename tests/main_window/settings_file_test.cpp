// The settings file as the user's folder may hold it: a regular file or none is read and
// written, through links too; anything else (a FIFO, a device, a folder) is neither read
// nor written, and the window starts at its default place all the same.
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::PathIn;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// What stands at a path, its links not followed, and what it leads to.
struct Node {
    mode_t type = 0;  // 0: nothing there
    dev_t device = 0;
    mode_t target_type = 0;
    bool operator==(const Node&) const = default;
};

Node NodeAt(const QString& path) {
    Node node;
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) == 0) {
        node.type = status.st_mode & S_IFMT;
        node.device = status.st_rdev;
    }
    if (::stat(name.constData(), &status) == 0) {
        node.target_type = status.st_mode & S_IFMT;
    }
    return node;
}

QPoint ScreenCentre() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {qRound(screen.x() + (screen.width() * 15 / 2.0 - 501 * 15 / 2.0) / 15),
            qRound(screen.y() + (screen.height() * 15 / 2.0 - 233 * 15 / 2.0) / 15)};
}

}  // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QDir(PathIn(elsewhere_, "")).removeRecursively();
        QDir().mkpath(PathIn(elsewhere_, ""));
        QDir(config_home_.Path() + "/Tagsmith").removeRecursively();
        QDir().mkpath(config_home_.Path() + "/Tagsmith");
    }

    void UnusableFileIsLeftAlone_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link/to-fifo") << "link-to-fifo";
        QTest::newRow("link/to-char-device") << "link-to-char-device";
        QTest::newRow("directory") << "directory";
    }

    // The window opens at once, centred as on a first run, and closing it changes nothing.
    void UnusableFileIsLeftAlone() {
        QFETCH(QString, shape);
        const QString store = config_home_.StoreFile();
        const QByteArray fifo = QFile::encodeName(PathIn(elsewhere_, "fifo"));
        const QByteArray device = QFile::encodeName(PathIn(elsewhere_, "null"));
        if (shape == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
        } else if (shape == "link-to-fifo") {
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QVERIFY(QFile::link(QFile::decodeName(fifo), store));
        } else if (shape == "link-to-char-device") {
            if (::geteuid() != 0) {
                QSKIP("making a device node needs root");
            }
            QCOMPARE(::mknod(device.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
            QVERIFY(QFile::link(QFile::decodeName(device), store));
        } else {
            QVERIFY(QDir().mkpath(store));
        }
        const Node before = NodeAt(store);

        auto window = std::make_unique<MainWindow>(desktop_);
        QCOMPARE(window->pos(), ScreenCentre());
        window->Start(std::string());
        window->move(123, 45);
        window->close();
        QVERIFY(window->Ended());
        QCOMPARE(NodeAt(store), before);
    }

    // A settings file kept elsewhere, as among the user's own dotfiles, behind a link.
    void LinkToRegularFileKeepsWorking() {
        const QString target = PathIn(elsewhere_, "Tagsmith.conf");
        WriteFile(target, "[Settings]\nMainLeft=1500\nMainTop=3000\n");
        QVERIFY(QFile::link(target, config_home_.StoreFile()));

        auto window = std::make_unique<MainWindow>(desktop_);
        QCOMPARE(window->pos(), QPoint(100, 200));
        window->Start(std::string());
        window->move(123, 45);
        window->close();
        QCOMPARE(NodeAt(config_home_.StoreFile()).type, mode_t(S_IFLNK));
        const QSettings kept(target, QSettings::IniFormat);
        QCOMPARE(kept.value("Settings/MainLeft").toString(), QString("1845"));
        QCOMPARE(kept.value("Settings/MainTop").toString(), QString("675"));
    }

    // No file yet: the first close makes it, a regular file.
    void MissingFileIsMade() {
        auto window = std::make_unique<MainWindow>(desktop_);
        QCOMPARE(window->pos(), ScreenCentre());
        window->Start(std::string());
        window->move(123, 45);
        window->close();
        QCOMPARE(NodeAt(config_home_.StoreFile()).type, mode_t(S_IFREG));
        QVERIFY(ReadFile(config_home_.StoreFile()).contains("MainLeft=1845"));
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder elsewhere_;
};

QTEST_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
