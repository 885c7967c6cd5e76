// The program itself on a real X server with a window manager, under the desktop's light and
// dark GTK themes through Qt's GTK platform theme: each text of the window, as the screen
// shows it, stands out at least as well in the dark theme as in the light one. The window
// under the dark theme, with its frame, is kept as dark-desktop.png in the working folder.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "qt_files.h"
#include "temp_folder.h"
#include "text_contrast.h"

using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::TextContrast;
using tagsmith::testing::WriteFile;

namespace {

// The window's texts, in pixels from the top left of its client area.
struct TextArea {
    const char* name;
    QRect place;
};

constexpr TextArea kAreas[] = {
    {"title", {24, 9, 290, 13}},        {"note", {48, 25, 350, 24}},
    {"instruction", {24, 88, 470, 25}}, {"status", {96, 149, 369, 29}},
    {"about", {29, 201, 110, 13}},
};

// The top left of the window's client area: where the white header band, a few pixels short
// of the window's width, begins.
std::optional<QPoint> ClientOrigin(const QImage& screen) {
    constexpr int kBandRun = 490;
    for (int y = 0; y < screen.height(); ++y) {
        int run = 0;
        for (int x = 0; x < screen.width(); ++x) {
            run = (screen.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? run + 1 : 0;
            if (run == kBandRun) {
                return QPoint(x - kBandRun, y);
            }
        }
    }
    return std::nullopt;
}

// What stands on the bare desktop: the window with its frame.
QRect Framed(const QImage& screen) {
    const QRgb desktop = screen.pixel(0, 0);
    QRect framed;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            framed |= screen.pixel(x, y) != desktop ? QRect(x, y, 1, 1) : QRect();
        }
    }
    return framed;
}

// Starts a program that ends with this one, however this one ends, so that no server is
// left holding the test runner's output.
pid_t Spawn(const std::vector<std::string>& argv) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) {
            ::_exit(127);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// An X server of its own and a window manager on it, for the life of the test program.
class RealDesktop {
public:
    RealDesktop() {
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platformthemes/libqgtk3.so");
        for (const auto& [tool, found] :
             {std::pair{QStringLiteral("Xvfb"), !QStandardPaths::findExecutable("Xvfb").isEmpty()},
              std::pair{QStringLiteral("openbox"),
                        !QStandardPaths::findExecutable("openbox").isEmpty()},
              std::pair{QStringLiteral("Qt's GTK platform theme"), QFileInfo::exists(plugin)}}) {
            if (!found) {
                missing_ = tool + QStringLiteral(" is not installed");
                return;
            }
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            missing_ = QStringLiteral("no pipe");
            return;
        }
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                         "-nolisten", "tcp"});
        ::close(fds[1]);
        display_ = ReadDisplay(fds[0]);
        ::close(fds[0]);
        if (display_.isEmpty()) {
            missing_ = QStringLiteral("Xvfb did not start");
            return;
        }
        qputenv("DISPLAY", display_.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The window manager's dark theme frames the window as on a dark desktop.
        const QString config = PathIn(config_, QStringLiteral("rc.xml"));
        WriteFile(config,
                  "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                  "<theme><name>Onyx</name></theme></openbox_config>\n");
        manager_ = Spawn({"openbox", "--config-file", config.toStdString()});
    }
    ~RealDesktop() {
        for (const pid_t pid : {manager_, server_}) {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
    RealDesktop(const RealDesktop&) = delete;
    RealDesktop& operator=(const RealDesktop&) = delete;

    // Empty when the desktop runs; else what is missing.
    QString Missing() const { return missing_; }
    QString Display() const { return display_; }

private:
    static QString ReadDisplay(int fd) {
        std::string number;
        pollfd wait{fd, POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        return number.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(number);
    }

    TempFolder config_;
    QString missing_;
    QString display_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
};

RealDesktop* desktop = nullptr;

}  // namespace

class DarkDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!desktop->Missing().isEmpty()) {
            QSKIP(qPrintable(desktop->Missing()));
        }
        page_ = PathIn(folder_, QStringLiteral("index.html"));
        WriteFile(page_, "<p class=\"note\">Hi</p>\r\n");
        light_ = Screen(QStringLiteral("Adwaita"));
        dark_ = Screen(QStringLiteral("Adwaita:dark"));
        dark_.copy(Framed(dark_))
            .save(QDir::current().filePath(QStringLiteral("dark-desktop.png")));
        QVERIFY2(ClientOrigin(light_) && ClientOrigin(dark_),
                 "the window's white header band is on screen");
    }

    void textsStayReadable_data() {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QRect>("place");
        for (const TextArea& area : kAreas) {
            QTest::newRow(area.name) << QString::fromLatin1(area.name) << area.place;
        }
    }

    void textsStayReadable() {
        QFETCH(QString, area);
        QFETCH(QRect, place);
        const double light_contrast =
            TextContrast(light_.copy(place.translated(*ClientOrigin(light_))));
        const double dark_contrast =
            TextContrast(dark_.copy(place.translated(*ClientOrigin(dark_))));
        QVERIFY2(dark_contrast >= 0.95 * light_contrast,
                 qPrintable(QStringLiteral("%1: %2:1 dark, %3:1 light")
                                .arg(area)
                                .arg(dark_contrast, 0, 'f', 2)
                                .arg(light_contrast, 0, 'f', 2)));
    }

private:
    // The screen once the program, started on the page under `theme`, shows its window.
    QImage Screen(const QString& theme) {
        TempFolder config;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        environment.insert(QStringLiteral("GTK_THEME"), theme);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           tagsmith::testing::FolderPath(config));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAGSMITH_EXECUTABLE), {page_});
        // Shown and converted: the status line has its text once the script exists.
        const bool shown = QTest::qWaitFor(
            [this] {
                return QFileInfo::exists(PathIn(folder_, QStringLiteral("index.pl"))) &&
                       ClientOrigin(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
            },
            20000);
        // And painted, by the window manager's frame too.
        QTest::qWait(500);
        QImage screen =
            shown ? QGuiApplication::primaryScreen()->grabWindow(0).toImage() : QImage();
        program.terminate();
        program.waitForFinished();
        QFile::remove(PathIn(folder_, QStringLiteral("index.pl")));
        return screen;
    }

    TempFolder folder_;
    QString page_;
    QImage light_;
    QImage dark_;
};

int main(int argc, char** argv) {
    RealDesktop real_desktop;
    desktop = &real_desktop;
    const QGuiApplication app(argc, argv);
    DarkDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dark_desktop_test.moc"
