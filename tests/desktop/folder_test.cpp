// "Goto Dir": which folder the file manager is asked to show for a page, as the bytes the
// file system names it by, whatever their encoding.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "desktop_sandbox.h"
#include "open_with_shell.h"
#include "recording_launcher.h"
#include "system_desktop.h"

namespace tagsmith {
namespace {

using testing::ReadFile;
using testing::RecordingLauncher;
using testing::WriteFile;

// The folder the opener was asked to show, decoded from the address it was given; the
// address itself must be plain ASCII that no opener can misread.
QByteArray FolderAsked(const RecordingLauncher::Start& start) {
    // Failures come back as text in parentheses, which cannot equal an expected folder since those
    // start with a slash, so the caller's comparison fails and prints the reason.
    if (start.program != QLatin1String(kOpenerProgram) || start.arguments.size() != 1) {
        return "(not the opener on one address)";
    }
    const QByteArray& address = start.arguments.front();
    for (const char c : address) {
        // The cast matters where plain char is signed: byte 0xe9 would be negative there and slip
        // under the limit. A raw # or ? would end the path part of the address early.
        if (static_cast<unsigned char>(c) > 0x7e || c == ' ' || c == '#' || c == '?') {
            return "(address not plain: " + address + ")";
        }
    }
    if (!address.startsWith("file:///")) {
        return "(not a local address: " + address + ")";
    }
    return QByteArray::fromPercentEncoding(address.mid(int(sizeof "file://") - 1));
}

}  // namespace

// Most tests here click on a desktop whose launcher only records, then decode the recorded address
// with FolderAsked. The last one builds the real desktop instead and lets a script write down what
// reached it.
class FolderTest : public QObject {
    Q_OBJECT
public:
    explicit FolderTest(const testing::DesktopSandbox& sandbox) : sandbox_(sandbox) {}

private slots:
    // Qt Test runs this before each test function and each data row, so every count of starts
    // begins at zero.
    void init() {
        auto launcher = std::make_unique<RecordingLauncher>();
        // Taken before the move empties `launcher`. The desktop receives ownership, so this
        // pointer is good only as long as the desktop keeps the launcher.
        recorder_ = launcher.get();
        desktop_ = std::make_unique<SystemDesktop>(std::move(launcher));
    }

    void OpensFolderOfPage_data() {
        // Relative pages are expected to resolve against the working directory, with a closing
        // slash like every other expected folder.
        const QByteArray current = QFile::encodeName(QDir::currentPath()) + '/';
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("absolute/nested") << QByteArray("/x/y/page.html") << QByteArray("/x/y/");
        QTest::newRow("absolute/root") << QByteArray("/page.html") << QByteArray("/");
        QTest::newRow("absolute/blanks-hash-percent-query")
            << QByteArray("/x/my site #1 100%?/page.html") << QByteArray("/x/my site #1 100%?/");
        QTest::newRow("absolute/dots-in-folder")
            << QByteArray("/x/v1.2/page.tar.html") << QByteArray("/x/v1.2/");
        // Latin-1 "dé" and a byte that is no character in UTF-8: kept byte for byte.
        QTest::newRow("absolute/not-utf8")
            << QByteArray("/x/d\xe9/bad\xff.html") << QByteArray("/x/d\xe9/");
        QTest::newRow("absolute/utf8")
            << QByteArray("/x/d\xc3\xa9/p.html") << QByteArray("/x/d\xc3\xa9/");
        QTest::newRow("bare-name") << QByteArray("page.html") << current;
        // A backslash is an ordinary character in a name here, so the whole text is one bare name.
        QTest::newRow("bare-name/backslashes") << QByteArray("C:\\site\\index.html") << current;
        QTest::newRow("relative/folder") << QByteArray("site/page.html") << current + "site/";
        QTest::newRow("relative/not-utf8")
            << QByteArray("d\xe9/bad\xff.html") << current + "d\xe9/";
        QTest::newRow("relative/dot") << QByteArray("./page.html") << current;
        // From /a/b the expected folder is /a/, with the ".." resolved and not left in the
        // address.
        QTest::newRow("relative/parent")
            << QByteArray("../page.html")
            << QFile::encodeName(QDir::cleanPath(QDir::currentPath() + "/..")) + '/';
    }
    void OpensFolderOfPage() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, folder);
        desktop_->OpenFolderOf(page);
        // Also guards front() below: QCOMPARE leaves the function when it fails. It needs both
        // sides of one type, hence size_t.
        QCOMPARE(recorder_->Starts().size(), size_t{1});
        QCOMPARE(FolderAsked(recorder_->Starts().front()), folder);
    }

    // A page found through a current folder that is itself named in no valid encoding.
    void CurrentFolderKeepsItsBytes() {
        const QString before = QDir::currentPath();
        const QByteArray folder = QFile::encodeName(before) + "/cur\xe9\xff";
        // The POSIX calls take the bytes as they are, with no trip through QString.
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::chdir(folder.constData()) == 0);
        desktop_->OpenFolderOf("bad\xff.html");
        // No "sub" exists in the new folder, so the expected answer needs ".." to be resolved in
        // the text of the path, not on disk.
        desktop_->OpenFolderOf("sub/../p.html");
        // Goes back before the comparisons, since a failing one returns at once and would leave
        // later tests in this folder.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(recorder_->Starts().size(), size_t{2});
        QCOMPARE(FolderAsked(recorder_->Starts()[0]), folder + '/');
        QCOMPARE(FolderAsked(recorder_->Starts()[1]), folder + '/');
    }

    void ClicksAreIndependent() {
        desktop_->OpenFolderOf("/x/y/page.html");
        desktop_->OpenFolderOf("/x/y/page.html");
        // A repeated click must start the opener again, with the same program and arguments.
        QCOMPARE(recorder_->Starts().size(), size_t{2});
        QVERIFY(recorder_->Starts()[0] == recorder_->Starts()[1]);
        QCOMPARE(FolderAsked(recorder_->Starts()[1]), QByteArray("/x/y/"));
    }

    // The real opener, over the sandbox's desktop database, starts the file manager there
    // on each folder byte for byte.
    void RealOpenerShowsTheFolder() {
        const QString record = sandbox_.Path("shown");
        QVERIFY(QDir().mkpath(sandbox_.Bin()) && QDir().mkpath(sandbox_.Applications()));
        sandbox_.ShareSystemMimeTypes();
        // The script appends its first argument and a NUL, the one byte besides the slash that no
        // file name can hold, so any folder name can be told apart in the record.
        WriteFile(sandbox_.Bin() + "/file-manager",
                  "#!/bin/sh\nprintf '%s\\0' \"$1\" >> '" + QFile::encodeName(record) + "'\n",
                  0755);
        sandbox_.AddApplication("tagsmith-test-files.desktop", sandbox_.Bin() + "/file-manager %f",
                                "inode/directory;");
        WriteFile(sandbox_.ConfigHome() + "/mimeapps.list",
                  "[Default Applications]\ninode/directory=tagsmith-test-files.desktop\n");
        sandbox_.NameADisplay();
        // Should the opener fall back on a browser, this one just fails and adds nothing to the
        // record.
        qputenv("BROWSER", "/bin/false");

        const QByteArray work = QFile::encodeName(sandbox_.Work());
        const QList<QByteArray> folders = {work + "/d\xe9\xff/", work + "/my site #1 100%?/"};
        // Not desktop_, whose recording launcher starts nothing.
        const auto desktop = MakeSystemDesktop();
        for (const QByteArray& folder : folders) {
            // Only the folder is made; page.html never exists, as its path alone has to be enough.
            QVERIFY(::mkdir(folder.constData(), 0755) == 0);
            desktop->OpenFolderOf(folder + "page.html");
            // One at a time, so that the record keeps their order.
            QTRY_VERIFY_WITH_TIMEOUT(ReadFile(record).count('\0') == folders.indexOf(folder) + 1,
                                     20000);
        }
        // Each entry ends in a NUL, so two entries split into three parts, the last one empty.
        QCOMPARE(ReadFile(record).split('\0'), folders + QList<QByteArray>{""});
    }

private:
    const testing::DesktopSandbox& sandbox_;
    // Not owned; replaced together with desktop_ in init().
    RecordingLauncher* recorder_ = nullptr;
    std::unique_ptr<SystemDesktop> desktop_;
};

}  // namespace tagsmith

int main(int argc, char* argv[]) {
    // Declared first and so destroyed last, because the test keeps a reference to it.
    const tagsmith::testing::DesktopSandbox sandbox;
    QApplication app(argc, argv);
    tagsmith::FolderTest test(sandbox);
    return QTest::qExec(&test, argc, argv);
}

#include "folder_test.moc"
