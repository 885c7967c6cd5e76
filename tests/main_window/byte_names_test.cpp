// A page whose path is in no valid encoding (Latin-1 names from old web servers): its exact
// bytes reach the engine from the command line, a drop and the chooser, and come back from
// the path box to the engine, the viewers and the file manager.
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "main_window.h"
#include "open_with_shell.h"
#include "process_launcher.h"
#include "recording_launcher.h"
#include "system_desktop.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::Control;
using tagsmith::testing::DropOnto;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// "d\xe9" is Latin-1 for "dé", and "\xff" is no character in UTF-8 at all.
const std::string kFolder = "d\xe9";
const std::string kPageName = "bad\xff.html";
const std::string kScriptName = "bad\xff.pl";

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

class ByteNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<TempFolder>();
        QVERIFY(::mkdir((*folder_ / kFolder).c_str(), 0755) == 0);
        page_ = *folder_ / kFolder + "/" + kPageName;
        script_ = *folder_ / kFolder + "/" + kScriptName;
        WriteFile(page_, "<p>hi</p>\r\n");
        window_ = std::make_unique<MainWindow>(desktop_);
    }
    void cleanup() {
        window_.reset();
        folder_.reset();
    }

    void commandLineKeepsTheBytes() {
        const std::vector<const char*> argv = {"tagsmith", page_.c_str()};
        const std::string command_line = tagsmith::CommandLineBytes(int(argv.size()), argv.data());
        QCOMPARE(command_line, page_);
        window_->Start(command_line);
        QVERIFY(Exists(script_));
        QVERIFY(ReadFile(script_).find("print \"<p>hi</p>\\n\";") != std::string::npos);
    }

    void dropKeepsTheBytes() {
        window_->Start(std::string());
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QMimeData data;
        data.setData("text/uri-list",
                     tagsmith::LocalFileAddress(QByteArray::fromStdString(page_)) + "\r\n");
        QVERIFY(DropOnto(window_.get(), "txtPath", &data));
        QCoreApplication::processEvents();
        QVERIFY(Exists(script_));
    }

    // The box shows a readable form; Enter on it gives the engine the exact bytes again,
    // and once the user edits the box, what they typed is taken.
    void pathBoxGivesTheBytesBack() {
        window_->Start(page_);
        QVERIFY(Exists(script_));
        QVERIFY(::unlink(script_.c_str()) == 0);
        auto* box = Control<QLineEdit>(window_.get(), "txtPath");
        QCOMPARE(box->text(), QFile::decodeName(QByteArray::fromStdString(page_)));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(Exists(script_));

        QVERIFY(::unlink(script_.c_str()) == 0);
        const std::string readable = *folder_ / "readable.html";
        WriteFile(readable, "<p>typed</p>\r\n");
        box->setText(QString::fromStdString(readable));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(Exists(*folder_ / "readable.pl"));
        QVERIFY(!Exists(script_));
    }

    // The viewers and "Goto Dir" get the exact bytes back from the last conversion.
    void viewersGetTheBytes() {
        window_->Start(page_);
        QVERIFY(Exists(script_));
        for (const char* button : {"cmdViewHtml", "cmdViewPerl", "cmdGotoDir"}) {
            QTest::mouseClick(Control<QPushButton>(window_.get(), button), Qt::LeftButton);
        }
        const QList<QByteArray> expected = {QByteArray::fromStdString(page_),
                                            QByteArray::fromStdString(script_),
                                            QByteArray::fromStdString(page_)};
        QCOMPARE(desktop_.paths, expected);
    }

    // "Browse": the chooser's bytes reach the engine as they are.
    void chooserKeepsTheBytes() {
        window_->Start(std::string());
        desktop_.chosen = QByteArray::fromStdString(page_);
        QTest::mouseClick(Control<QPushButton>(window_.get(), "cmdBrowse"), Qt::LeftButton);
        QVERIFY(Exists(script_));
    }

    // "Goto Dir" on this machine's desktop: the opener is asked for the folder's own bytes.
    void gotoDirAsksForTheFolderBytes() {
        auto launcher = std::make_unique<tagsmith::testing::RecordingLauncher>();
        const tagsmith::testing::RecordingLauncher& recorder = *launcher;
        tagsmith::SystemDesktop desktop(std::move(launcher));
        MainWindow window(desktop);
        window.Start(page_);
        QVERIFY(Exists(script_));
        QTest::mouseClick(Control<QPushButton>(&window, "cmdGotoDir"), Qt::LeftButton);
        const QByteArray folder = QByteArray::fromStdString(*folder_ / kFolder + "/");
        QCOMPARE(recorder.Starts().size(), size_t{1});
        QCOMPARE(recorder.Starts().front().arguments,
                 QList<QByteArray>{tagsmith::LocalFileAddress(folder)});
        QCOMPARE(QByteArray::fromPercentEncoding(recorder.Starts().front().arguments.front()),
                 "file://" + folder);
    }

    // A program the desktop starts receives the bytes as they are; one that is not there
    // is reported.
    void startedProgramGetsTheBytes() {
        const auto launcher = tagsmith::MakeSystemLauncher();
        const std::string record = *folder_ / "record";
        QVERIFY(launcher->StartProgram(
            "/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", QByteArray::fromStdString(page_),
                        QByteArray::fromStdString(record)}));
        QTRY_VERIFY_WITH_TIMEOUT(Exists(record) && ReadFile(record) == page_, 20000);
        QVERIFY(!launcher->StartProgram(QString::fromStdString(*folder_ / "no-such-program"), {}));
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    std::unique_ptr<TempFolder> folder_;
    std::string page_;
    std::string script_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(ByteNamesTest)
#include "byte_names_test.moc"
