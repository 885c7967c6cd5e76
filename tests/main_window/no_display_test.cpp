// The program started where there is no display: one line of its own on standard error,
// naming the headless converter as the shell can run it, status 1, and no script.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "qt_files.h"

using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

// Each data row runs the built program as a child process in an environment made for that row,
// then checks how it ended, what it printed and that no script was left beside the page. The rows
// cross two conditions: DISPLAY unset or naming an absent display, and the converter's folder on
// PATH or not. Only the second changes the expected message.
class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void saysSoAndEnds_data() {
        QTest::addColumn<QString>("display");  // empty: none named at all
        QTest::addColumn<bool>("converter_on_path");
        QTest::newRow("none-named/converter-on-path") << QString() << true;
        QTest::newRow("named-but-absent/converter-on-path") << QStringLiteral(":97") << true;
        QTest::newRow("none-named/converter-not-on-path") << QString() << false;
        QTest::newRow("named-but-absent/converter-not-on-path") << QStringLiteral(":97") << false;
    }

    void saysSoAndEnds() {
        QFETCH(QString, display);
        QFETCH(bool, converter_on_path);
        TempFolder folder;
        const QString page = PathIn(folder, "index.html");
        WriteFile(page, "<p>hi</p>\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With any of these inherited, the child could reach the tester's real display and open a
        // window instead of ending.
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(variable);
        }
        if (!display.isEmpty()) {
            environment.insert("DISPLAY", display);
        }
        environment.insert("XDG_CONFIG_HOME", PathIn(folder, "config"));
        // Links are resolved here because the message must give this exact path when the bare name
        // would not be found.
        const QString converter = QFileInfo(TAGSMITH_CONVERT_EXECUTABLE).canonicalFilePath();
        // PATH is replaced rather than extended, so the tester's own entries cannot decide the
        // outcome.
        environment.insert("PATH", converter_on_path
                                       ? QFileInfo(converter).path() + ":/usr/bin:/bin"
                                       : QStringLiteral("/usr/bin:/bin"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(TAGSMITH_EXECUTABLE, {page});
        // Also false if the child never started; the exit code below means something only after a
        // normal exit.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString command = converter_on_path ? QStringLiteral("tagsmith-convert") : converter;
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
                 "tagsmith: needs a graphical display; without one, \"" + command +
                     " PAGE\" converts the page\n");
        QVERIFY(program.readAllStandardOutput().isEmpty());
        QVERIFY(!QFileInfo::exists(PathIn(folder, "index.pl")));
    }
};

// The test itself needs no display either.
QTEST_GUILESS_MAIN(NoDisplayTest)
#include "no_display_test.moc"
