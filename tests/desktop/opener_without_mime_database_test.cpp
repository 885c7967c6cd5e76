// "View Html" where GIO cannot read the desktop's MIME database (no shared-mime-info on
// XDG_DATA_DIRS) but the opener can still tell a page by its content (xdg-mime asks
// `file`), and the user made Tagsmith the default for pages: the opener would start
// Tagsmith, so nothing starts. The real xdg-open and xdg-mime work over the sandbox;
// every program they could start there is a stand-in that writes down that it ran.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "desktop_sandbox.h"
#include "product_identity.h"
#include "system_desktop.h"

namespace tagsmith {
namespace {

using testing::DesktopSandbox;
using testing::ReadFile;
using testing::WriteFile;

class NoMimeDatabaseFixture {
public:
    explicit NoMimeDatabaseFixture(const DesktopSandbox& sandbox) : sandbox_(sandbox) {
        QDir().mkpath(sandbox.Bin());
        QDir().mkpath(sandbox.Applications());
        QDir().mkpath(Records());
        for (const char* program : {"tagsmith-standin", "browser"}) {
            WriteFile(sandbox.Bin() + u'/' + program, Script(program), 0755);
        }
        sandbox.PutBinFirstOnPath();
        sandbox.NameADisplay();
        qputenv("BROWSER", QFile::encodeName(sandbox.Bin() + "/browser"));
        sandbox.AddApplication(product::kDesktopEntry, sandbox.Bin() + "/tagsmith-standin %f",
                               "text/html;");
        QProcess::execute("update-desktop-database", {sandbox.Applications()});
        WriteFile(sandbox.ConfigHome() + "/mimeapps.list",
                  QByteArray("[Default Applications]\ntext/html=") + product::kDesktopEntry + "\n");
    }

    QString Records() const { return sandbox_.Path("records"); }

    QStringList Ran() const {
        QStringList ran;
        for (const QString& name : QDir(Records()).entryList(QDir::Files)) {
            ran << name + u' ' + QString::fromUtf8(ReadFile(Records() + u'/' + name)).trimmed();
        }
        return ran;
    }

private:
    QByteArray Script(const char* name) const {
        return "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + QFile::encodeName(Records()) + "/" + name +
               "'\n";
    }

    const DesktopSandbox& sandbox_;
};

}  // namespace

class OpenerWithoutMimeDatabaseTest : public QObject {
    Q_OBJECT
public:
    OpenerWithoutMimeDatabaseTest(const DesktopSandbox& sandbox,
                                  const NoMimeDatabaseFixture& fixture)
        : sandbox_(sandbox), fixture_(fixture) {}

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
            QStandardPaths::findExecutable("file").isEmpty()) {
            QSKIP("xdg-mime or file is not installed");
        }
    }

    void cleanup() {
        QDir(fixture_.Records()).removeRecursively();
        QDir().mkpath(fixture_.Records());
    }

    void opensOnlyWhereTagsmithWouldNotStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("started");  // empty: nothing at all may start
        QTest::newRow("page/by-content")
            << "index.html" << QByteArray("<!DOCTYPE html>\n<html><body>hi</body></html>\n") << "";
        QTest::newRow("page/dash-name")
            << "-index.html" << QByteArray("<!DOCTYPE html>\n<html><body>hi</body></html>\n") << "";
        // Plain text, for which no default is set: the opener runs and falls back on the
        // browser.
        QTest::newRow("plain-text/opener")
            << "notes.txt" << QByteArray("just notes\n") << "browser";
    }

    void opensOnlyWhereTagsmithWouldNotStart() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, started);
        const QString path = sandbox_.Work() + u'/' + file;
        WriteFile(path, content);
        MakeSystemDesktop()->OpenInEditor(QFile::encodeName(path));
        if (!started.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!fixture_.Ran().isEmpty(), 20000);
        }
        // Long enough for a wrongly started program to have written its record.
        QTest::qWait(1500);
        const QStringList expected =
            started.isEmpty() ? QStringList() : QStringList{started + u' ' + path};
        QCOMPARE(fixture_.Ran(), expected);
    }

private:
    const DesktopSandbox& sandbox_;
    const NoMimeDatabaseFixture& fixture_;
};

}  // namespace tagsmith

int main(int argc, char* argv[]) {
    const tagsmith::testing::DesktopSandbox sandbox;
    const tagsmith::NoMimeDatabaseFixture fixture(sandbox);
    QApplication app(argc, argv);
    tagsmith::OpenerWithoutMimeDatabaseTest test(sandbox, fixture);
    return QTest::qExec(&test, argc, argv);
}

#include "opener_without_mime_database_test.moc"
