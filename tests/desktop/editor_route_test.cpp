// "View Html" / "View Perl" where no editor is configured and Tagsmith's own entry handles
// pages: whatever route is taken, Tagsmith is never what starts on the file. Real GIO and
// the real xdg-open work over the sandbox's desktop database; every program they could
// start there is a stand-in that writes down that it ran and on what. Built again with
// TAGSMITH_WITHOUT_GIO, where the system's GIO cannot be loaded: the opener is then the
// only route, and it still never lands on Tagsmith.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "desktop_sandbox.h"
#include "product_identity.h"
#include "system_desktop.h"

#ifdef TAGSMITH_WITHOUT_GIO
#include <dlfcn.h>

#include <cstring>

// Loading GIO fails; every other library loads as it would.
extern "C" void* dlopen(const char* file, int mode) {
    if (file != nullptr && std::strstr(file, "libgio-2.0") != nullptr) {
        return nullptr;
    }
    using Open = void* (*)(const char*, int);
    static const auto system_open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    return system_open(file, mode);
}
#endif

namespace tagsmith {
namespace {

using testing::DesktopSandbox;
using testing::ReadFile;
using testing::WriteFile;

constexpr char kViewerId[] = "tagsmith-test-html-viewer.desktop";

// Tagsmith is the default for pages of both kinds; another viewer is registered for one
// of them. Nothing is registered for plain text, nor for Perl scripts.
class RouteFixture {
public:
    explicit RouteFixture(const DesktopSandbox& sandbox) : sandbox_(sandbox) {
        QDir().mkpath(sandbox.Bin());
        QDir().mkpath(sandbox.Applications());
        QDir().mkpath(Records());
        // Files have their types; no system entries.
        sandbox.ShareSystemMimeTypes();
        for (const char* program : {"tagsmith-standin", "html-viewer", "browser"}) {
            WriteFile(sandbox.Bin() + u'/' + program, Script(program), 0755);
        }
        sandbox.PutBinFirstOnPath();
        // xdg-open falls back to a browser, as on a desktop; here the browser is a stand-in.
        sandbox.NameADisplay();
        qputenv("BROWSER", QFile::encodeName(sandbox.Bin() + "/browser"));

        sandbox.AddApplication(product::kDesktopEntry, sandbox.Bin() + "/tagsmith-standin %f",
                               "text/html;application/xhtml+xml;");
        sandbox.AddApplication(kViewerId, sandbox.Bin() + "/html-viewer %f", "text/html;");
        // The index of types to applications that a desktop keeps beside its entries.
        QProcess::execute("update-desktop-database", {sandbox.Applications()});
        WriteFile(sandbox.ConfigHome() + "/mimeapps.list",
                  QByteArray("[Default Applications]\ntext/html=") + product::kDesktopEntry +
                      "\napplication/xhtml+xml=" + product::kDesktopEntry + "\n");
    }

    QString Records() const { return sandbox_.Path("records"); }

    // The programs that ran, each with the file it was given, in no particular order.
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

class EditorRouteTest : public QObject {
    Q_OBJECT
public:
    EditorRouteTest(const DesktopSandbox& sandbox, const RouteFixture& fixture)
        : sandbox_(sandbox), fixture_(fixture) {}

private slots:
    void cleanup() {
        QDir(fixture_.Records()).removeRecursively();
        QDir().mkpath(fixture_.Records());
    }

    void neverStartsTagsmith_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("started");  // empty: nothing at all may start
#ifndef TAGSMITH_WITHOUT_GIO
        // Another application registered for pages shows it.
        QTest::newRow("page/other-viewer") << "index.html"
                                           << "html-viewer";
#else
        // Without GIO no application is known: the opener would land on Tagsmith.
        QTest::newRow("page/other-viewer") << "index.html"
                                           << "";
#endif
        // Only Tagsmith handles the type: the opener would land on it, so nothing starts.
        QTest::newRow("page/only-tagsmith") << "index.xhtml"
                                            << "";
        // Nothing handles scripts by their name; by their content, which the opener
        // sniffs, they are pages, which Tagsmith handles: nothing starts.
        QTest::newRow("script/sniffed-as-page") << "index.pl"
                                                << "";
        // Nothing handles the file either way: the opener runs and falls back on the browser.
        QTest::newRow("plain-file/opener") << "notes.tagsmith-none"
                                           << "browser";
    }

    void neverStartsTagsmith() {
        QFETCH(QString, file);
        QFETCH(QString, started);
        const QString path = sandbox_.Work() + u'/' + file;
        const bool page = !file.endsWith(".tagsmith-none");
        WriteFile(path, page ? "print \"<html><body>hi</body></html>\\n\";\r\n" : "notes\n");
        MakeSystemDesktop()->OpenInEditor(QFile::encodeName(path));

        const QStringList expected =
            started.isEmpty() ? QStringList() : QStringList{started + u' ' + path};
        if (!started.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!fixture_.Ran().isEmpty(), 20000);
        }
        // Long enough for a wrongly started program to have written its record.
        QTest::qWait(1500);
        QCOMPARE(fixture_.Ran(), expected);
    }

private:
    const DesktopSandbox& sandbox_;
    const RouteFixture& fixture_;
};

}  // namespace tagsmith

int main(int argc, char* argv[]) {
    const tagsmith::testing::DesktopSandbox sandbox;
    const tagsmith::RouteFixture fixture(sandbox);
    QApplication app(argc, argv);
    tagsmith::EditorRouteTest test(sandbox, fixture);
    return QTest::qExec(&test, argc, argv);
}

#include "editor_route_test.moc"
