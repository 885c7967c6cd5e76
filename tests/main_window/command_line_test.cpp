// The program's command line as a shell hands it over: its own options answer without a
// window, with or without a display; Qt's options act and name no page; "--" ends them.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "qt_files.h"
#include "temp_folder.h"

using tagsmith::testing::FolderPath;
using tagsmith::testing::PathIn;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// Starts from the test runner's own environment, so unrelated variables such as PATH still reach
// the program, and replaces only what decides the display and the settings folder.
QProcessEnvironment Environment(bool display, const QString& config_home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(variable);
    }
    // The offscreen platform needs no display server. Without a display all three variables stay
    // unset, so the program has nothing to connect a window to even when the tests run on a
    // desktop.
    if (display) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    environment.insert("XDG_CONFIG_HOME", config_home);
    return environment;
}

}  // namespace

// Qt Test runs each slot once per row of the `_data` slot of the same name. Every row gets its own
// folder and its own process, so rows cannot affect each other.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void OwnOptionAnswers_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QByteArray>("output_start");
        QTest::newRow("help") << QStringList{"--help"} << true
                              << QByteArray("Usage: tagsmith [FILE]\n");
        QTest::newRow("help/no-display")
            << QStringList{"--help"} << false << QByteArray("Usage: tagsmith [FILE]\n");
        QTest::newRow("help/short") << QStringList{"-h"} << true << QByteArray("Usage: tagsmith");
        // The page exists in the working folder, so this row also shows that the option wins over
        // a convertible page, wherever it stands.
        QTest::newRow("help/after-page")
            << QStringList{"index.html", "--help"} << true << QByteArray("Usage: tagsmith");
        QTest::newRow("version") << QStringList{"--version"} << true
                                 << QByteArray("tagsmith (Tagsmith) 1.0.0\n");
        QTest::newRow("version/no-display")
            << QStringList{"--version"} << false << QByteArray("tagsmith (Tagsmith) 1.0.0\n");
    }

    // Answered on standard output with status 0; the program ends of itself, so no window
    // was opened, and nothing is written.
    void OwnOptionAnswers() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(QByteArray, output_start);
        TempFolder folder;
        WriteFile(PathIn(folder, "index.html"), "<p>hi</p>\r\n");
        // Declared after the folder, so it is destroyed first: when a check returns early, the
        // QProcess destructor kills a program still running before the folder object goes.
        QProcess program;
        program.setWorkingDirectory(FolderPath(folder));
        program.setProcessEnvironment(Environment(display, PathIn(folder, "config")));
        program.start(TAGSMITH_EXECUTABLE, arguments);
        // False on a time-out as well as on a failed start, so a program that opened a window and
        // stayed in its event loop fails here after 20 seconds.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QByteArray output = program.readAllStandardOutput();
        QVERIFY2(output.startsWith(output_start), output.constData());
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QVERIFY(!QFileInfo::exists(PathIn(folder, "index.pl")));
        // The test only names this folder in XDG_CONFIG_HOME and does not create it, so it exists
        // only if the program made it.
        QVERIFY(!QFileInfo::exists(PathIn(folder, "config")));
    }

    void PageAmongOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("page");  // in the working folder
        QTest::addColumn<QString>("script");
        QTest::newRow("toolkit-flag/before")
            << QStringList{"-reverse", "index.html"} << "index.html"
            << "index.pl";
        // The option's value has to go with it: were only "-style" dropped, "fusion" would be left
        // over beside the page.
        QTest::newRow("toolkit-option-with-value/before")
            << QStringList{"-style", "fusion", "index.html"} << "index.html"
            << "index.pl";
        QTest::newRow("double-dash/then-dash-name")
            << QStringList{"--", "-page.html"} << "-page.html"
            << "-page.pl";
        QTest::newRow("double-dash/then-own-option-name")
            << QStringList{"--", "--help.html"} << "--help.html"
            << "--help.pl";
        // Two arguments after "--" make one page name, joined by a space: "-style" and "x.html"
        // name "-style x.html".
        QTest::newRow("double-dash/then-toolkit-option-name")
            << QStringList{"--", "-style", "x.html"} << "-style x.html"
            << "-style x.pl";
        QTest::newRow("toolkit-flag/then-double-dash")
            << QStringList{"-reverse", "--", "index.html"} << "index.html"
            << "index.pl";
    }

    // The window converts exactly the page, with nothing of Qt's options in its name.
    void PageAmongOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, page);
        QFETCH(QString, script);
        TempFolder folder;
        WriteFile(PathIn(folder, page), "<p>hi</p>\r\n");
        QProcess program;
        program.setWorkingDirectory(FolderPath(folder));
        program.setProcessEnvironment(Environment(true, PathIn(folder, "config")));
        program.start(TAGSMITH_EXECUTABLE, arguments);
        QVERIFY(program.waitForStarted());
        // The window stays open after converting, so the script's appearance is the signal to go
        // on; a program that ends early stops the wait at once.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(PathIn(folder, script)) || program.state() == QProcess::NotRunning,
            20000);
        program.kill();
        program.waitForFinished();
        // Checked again because the wait also succeeds when the program ended without a script;
        // its error output then becomes the failure message.
        QVERIFY2(QFileInfo::exists(PathIn(folder, script)), program.readAllStandardError());
        // The page's line end, "\r\n", appears in the script as the two characters \n inside the
        // print string.
        QVERIFY(ReadFile(PathIn(folder, script)).contains("print \"<p>hi</p>\\n\";"));
    }
};

// The test itself opens no window, so it runs without a display; only the started program may need
// one.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
