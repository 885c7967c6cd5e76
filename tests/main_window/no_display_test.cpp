// The program started where there is no display: one line of its own on standard error,
// naming the headless converter, status 1, and no script.
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "display_guard.h"
#include "qt_files.h"

using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

class NoDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void saysSoAndEnds_data() {
        QTest::addColumn<QString>("display");  // empty: none named at all
        QTest::newRow("none-named") << QString();
        QTest::newRow("named-but-absent") << QStringLiteral(":97");
    }

    void saysSoAndEnds() {
        QFETCH(QString, display);
        TempFolder folder;
        const QString page = PathIn(folder, "index.html");
        WriteFile(page, "<p>hi</p>\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(variable);
        }
        if (!display.isEmpty()) {
            environment.insert("DISPLAY", display);
        }
        environment.insert("XDG_CONFIG_HOME", PathIn(folder, "config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(TAGSMITH_EXECUTABLE, {page});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(), QByteArray(tagsmith::kNoDisplayMessage));
        QVERIFY(program.readAllStandardOutput().isEmpty());
        QVERIFY(!QFileInfo::exists(PathIn(folder, "index.pl")));
    }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "no_display_test.moc"
