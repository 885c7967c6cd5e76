// The main window's life: start-up with and without a command line, Enter in the path
// box, drops, the about text, the buttons' desktop requests, the three ways of closing and
// the position kept in the settings store.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

#include "about_text.h"
#include "command_line.h"
#include "engine_text.h"
#include "main_window.h"
#include "window_test_support.h"

using tagsmith::ConversionOutcome;
using tagsmith::MainWindow;
using tagsmith::ToEngine;
using tagsmith::testing::Answer;
using tagsmith::testing::Control;
using tagsmith::testing::DialogAnswerer;
using tagsmith::testing::DropOnto;
using tagsmith::testing::FolderPath;
using tagsmith::testing::PathIn;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// The smallest useful page, with Windows line ends. ProgramConvertsItsArgument looks for its one
// paragraph in the generated script.
const QByteArray kPage = "<html>\r\n<p>hi</p>\r\n</html>\r\n";

// Passes arguments through CommandLineBytes the way main() would receive them: encoded to file
// name bytes, handed over as a count and an array of pointers, and decoded again. The first
// argument is the program's name and does not appear in the result.
QString CommandLineOf(const QStringList& arguments) {
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments) {
        bytes.push_back(QFile::encodeName(argument));
    }
    // The pointers are gathered only once the byte arrays are complete, and those arrays stay
    // alive until the call returns, because argv owns nothing.
    std::vector<const char*> argv;
    for (const QByteArray& argument : bytes) {
        argv.push_back(argument.constData());
    }
    return QFile::decodeName(
        QByteArray::fromStdString(tagsmith::CommandLineBytes(int(argv.size()), argv.data())));
}

}  // namespace

// Runs the window through whole actions with real files in a temporary folder. A recording desktop
// takes the place of file chooser, editor and folder view, and a DialogAnswerer answers the modal
// dialogs. Results are read where a user would see them: the path box, the status line, the focus,
// the files on disk and the settings store. Tests build the window themselves, mostly through
// ShowWindow, because several must prepare the store or the desktop first.
class MainWindowLifeTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts without a stored position and with an empty record of calls, so neither a
    // place saved by an earlier window nor an earlier button press can affect it.
    void init() {
        QFile::remove(config_home_.StoreFile());
        desktop_ = tagsmith::testing::RecordingDesktop();
    }

    // The window goes first. The folder object lives as long as the test class, so its contents
    // are deleted and the bare folder is made again for the next row.
    void cleanup() {
        window_.reset();
        QDir(FolderPath(folder_)).removeRecursively();
        QDir().mkpath(FolderPath(folder_));
    }

    void CommandLineText_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{"tagsmith"} << "";
        QTest::newRow("one/case-kept")
            << QStringList{"tagsmith", "/site/Index.HTML"} << "/site/Index.HTML";
        // Arguments are joined by one blank, so an unquoted path with a blank in it comes out
        // whole: "/my site/a" and "b.html" give "/my site/a b.html".
        QTest::newRow("two/joined-by-one-blank")
            << QStringList{"tagsmith", "/my site/a", "b.html"} << "/my site/a b.html";
        QTest::newRow("quoted/quotes-kept")
            << QStringList{"tagsmith", "\"/site/a.html\""} << "\"/site/a.html\"";
        // An empty argument gives the same text as no argument.
        QTest::newRow("empty-argument") << QStringList{"tagsmith", ""} << "";
        // QApplication takes options that it knows, such as -style, out of the argument list. Here
        // the option has to remain in the text.
        QTest::newRow("toolkit-option/kept")
            << QStringList{"tagsmith", "-style", "x.html"} << "-style x.html";
        QTest::newRow("utf8-name")
            << QStringList{"tagsmith", "/seite/über.html"} << "/seite/über.html";
    }

    void CommandLineText() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QCOMPARE(CommandLineOf(arguments), text);
    }

    void StartWithoutCommandLine() {
        window_ = std::make_unique<MainWindow>(desktop_);
        // An empty command line only shows the window: no path, no status and no conversion.
        window_->Start(std::string());
        QVERIFY(window_->isVisible());
        QCOMPARE(Control<QLineEdit>(window_.get(), "txtPath")->text(), QString());
        QCOMPARE(Control<QLabel>(window_.get(), "lblStatus")->text(), QString());
        for (const char* name : {"cmdViewHtml", "cmdViewPerl", "cmdGotoDir"}) {
            QVERIFY2(!Control<>(window_.get(), name)->isEnabled(), name);
        }
        // The window's own focusWidget() is asked, because it is valid even when the window has
        // not become the active one.
        QCOMPARE(window_->focusWidget(), Control<>(window_.get(), "txtPath"));
    }

    // Coming back from another application leaves the focus and the selection alone.
    void SwitchingBackSelectsNothing() {
        ShowWindow();
        auto* path_box = Control<QLineEdit>(window_.get(), "txtPath");
        path_box->setText("some path");
        // Placing the cursor inside the text leaves nothing selected, so a selection found at the
        // end can only come from the switch back.
        path_box->setCursorPosition(2);
        QWidget* browse = Control<>(window_.get(), "cmdBrowse");
        browse->setFocus();
        QWidget other;
        other.show();
        other.activateWindow();
        // The other window must really become active, or activating the main window again would
        // change nothing and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCOMPARE(QApplication::focusWidget(), browse);
        QCOMPARE(path_box->selectedText(), QString());
    }

    // The page named on the command line is converted, letter case and all, before the
    // window takes any input.
    void StartWithCommandLine_data() {
        QTest::addColumn<QStringList>("names");  // the arguments, relative to the folder
        QTest::addColumn<QString>("page");
        QTest::newRow("mixed-case") << QStringList{"Site/Index.HTML"} << "Site/Index.HTML";
        // The two arguments become "<folder>/my" and "page.html", which the command line joins
        // into the name of one existing file, "<folder>/my page.html".
        QTest::newRow("blank-in-name/two-arguments")
            << QStringList{"my", "page.html"} << "my page.html";
    }

    void StartWithCommandLine() {
        QFETCH(QStringList, names);
        QFETCH(QString, page);
        QDir(FolderPath(folder_)).mkpath("Site");
        WriteFile(PathIn(folder_, page), kPage);
        QStringList arguments{"tagsmith"};
        for (int i = 0; i < names.size(); ++i) {
            // Only the first argument gets the folder in front; the later ones are the pieces of
            // the name that followed a blank.
            arguments << (i == 0 ? PathIn(folder_, names[i]) : names[i]);
        }
        window_ = std::make_unique<MainWindow>(desktop_);
        // The results are checked straight after this call without running the event loop, so the
        // conversion has to be finished when Start returns.
        window_->Start(ToEngine(CommandLineOf(arguments)));

        const QString page_path = PathIn(folder_, page);
        const QString script = page_path.left(page_path.lastIndexOf('.')) + ".pl";
        QVERIFY(QFileInfo::exists(script));
        // Where file names are case-sensitive, this would reveal a path turned to lower case on
        // the way.
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "site/index.pl")));
        QCOMPARE(Control<QLineEdit>(window_.get(), "txtPath")->text(), page_path);
        QCOMPARE(Control<QLabel>(window_.get(), "lblStatus")->text(),
                 "Created PERL File: " + script);
    }

    // The quotes of a quoted command line stay part of the path, which is then no known type.
    void StartWithQuotedCommandLine() {
        const QString page = PathIn(folder_, "a.html");
        WriteFile(page, kPage);
        window_ = std::make_unique<MainWindow>(desktop_);
        // The dialog is modal and opens inside Start, so the answerer has to be in place before
        // the call.
        DialogAnswerer answerer({Answer::Escape});
        window_->Start(ToEngine(CommandLineOf({"tagsmith", "\"" + page + "\""})));
        // Also guards the access to seen[0] below, since a failed comparison leaves the test at
        // once.
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QVERIFY(
            answerer.seen[0]
                .text.replace("\r\n", "\n")
                .startsWith("ERROR: Unrecognized file type : \"html\"\"\n[\"" + page + "\"]\n"));
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "a.pl")));
    }

    // The program as started from a shell converts the page it was given.
    void ProgramConvertsItsArgument() {
        const QString page = PathIn(folder_, "Index.html");
        WriteFile(page, kPage);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display, and the configuration
        // folder keeps it away from the user's own settings. Both have to be set before the
        // process starts.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config_home_.Path());
        program.setProcessEnvironment(environment);
        program.start(TAGSMITH_EXECUTABLE, {page});
        QVERIFY(program.waitForStarted());
        // The program runs as a separate process, so its result can only be waited for, here for
        // up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(PathIn(folder_, "Index.pl")), 20000);
        QVERIFY(ReadFile(PathIn(folder_, "Index.pl")).contains("print \"<p>hi</p>\\n\";"));
        // The window stays open after the conversion, so the program does not end by itself.
        // Waiting afterwards makes sure that it is gone before the QProcess object and the folder
        // are.
        program.kill();
        program.waitForFinished();
    }

    void EnterInThePathBox_data() {
        QTest::addColumn<QString>("typed");  // relative to the folder; empty types nothing
        QTest::addColumn<int>("key");
        // Stored as an int so that -1, which is no ConversionOutcome, can stand beside the real
        // outcomes.
        QTest::addColumn<int>("outcome");  // -1: no request at all
        QTest::newRow("page/return")
            << "page.html" << int(Qt::Key_Return) << int(ConversionOutcome::Created);
        QTest::newRow("page/keypad-enter")
            << "page.html" << int(Qt::Key_Enter) << int(ConversionOutcome::Created);
        QTest::newRow("missing/return")
            << "nothing.html" << int(Qt::Key_Return) << int(ConversionOutcome::NotFound);
        // An empty path is still a request: its type is empty too, so the dialog for an
        // unrecognized type appears and is declined.
        QTest::newRow("empty/return")
            << "" << int(Qt::Key_Return) << int(ConversionOutcome::TypeDeclined);
        QTest::newRow("page/tab-is-no-request") << "page.html" << int(Qt::Key_Tab) << -1;
    }

    void EnterInThePathBox() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, outcome);
        // Written for every row, including the missing one, whose path names another file that
        // does not exist.
        WriteFile(PathIn(folder_, "page.html"), kPage);
        ShowWindow();
        auto* path_box = Control<QLineEdit>(window_.get(), "txtPath");
        if (!typed.isEmpty()) {
            QTest::keyClicks(path_box, PathIn(folder_, typed));
        }
        // Set up before the key press because keyClick delivers the key directly: if the request
        // opens a modal dialog, the call does not return until that has been answered.
        DialogAnswerer answerer({Answer::Escape});
        QTest::keyClick(path_box, Qt::Key(key));
        const QString status = Control<QLabel>(window_.get(), "lblStatus")->text();
        const QString typed_path = typed.isEmpty() ? QString() : PathIn(folder_, typed);
        switch (outcome) {
            // Tab only moves the focus on. The page exists, so a request made by mistake would
            // show up in the status.
            case -1:
                QCOMPARE(status, QString());
                QCOMPARE(path_box->text(), typed_path);
                break;
            case int(ConversionOutcome::Created):
                QCOMPARE(status, "Created PERL File: " + PathIn(folder_, "page.pl"));
                break;
            case int(ConversionOutcome::NotFound):
                QCOMPARE(status, "File Not Found: " + typed_path);
                break;
            case int(ConversionOutcome::TypeDeclined):
                QCOMPARE(answerer.seen.size(), std::size_t(1));
                QVERIFY(answerer.seen[0]
                            .text.replace("\r\n", "\n")
                            .startsWith("ERROR: Unrecognized file type : \"\"\n[]\n"));
                // Declining the type leaves the status as it was, which is empty in a new window.
                QCOMPARE(status, QString());
                break;
        }
        // Whatever the outcome, the box still holds exactly what was typed.
        QCOMPARE(path_box->text(), typed_path);
    }

    // Crosses 12 targets with 6 payloads into 72 rows. The labels do not accept drops themselves,
    // so a drop on them has to reach the window. The viewer buttons are still disabled at this
    // point and must take part all the same.
    void Drop_data() {
        QTest::addColumn<QString>("target");  // empty: the window itself
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("converts");
        const char* const targets[] = {
            "",         "txtPath", "cmdBrowse", "cmdGotoDir", "cmdViewHtml", "cmdViewPerl",
            "cmdClose", "Label3",  "Image1",    "Label1",     "lblStatus",   "lblAbout"};
        // A drop converts when its list holds at least one local file. Web addresses are passed
        // over, and a plain text is not taken even if it is the path of a page.
        const std::pair<const char*, bool> payloads[] = {
            {"one-file", true},  {"several-files", true}, {"web-then-file", true},
            {"web-only", false}, {"text-only", false},    {"empty-list", false}};
        for (const char* target : targets) {
            for (const auto& [payload, converts] : payloads) {
                const QString name = QString(*target ? target : "window") + "/" + payload;
                QTest::newRow(name.toUtf8().constData())
                    << QString(target) << QString(payload) << converts;
            }
        }
    }

    void Drop() {
        QFETCH(QString, target);
        QFETCH(QString, payload);
        QFETCH(bool, converts);
        const QString first = PathIn(folder_, "first.html");
        const QString second = PathIn(folder_, "second.html");
        WriteFile(first, kPage);
        // The second page is real as well, so a missing second.pl shows that just one file of a
        // drop is converted.
        WriteFile(second, kPage);
        ShowWindow();
        auto* path_box = Control<QLineEdit>(window_.get(), "txtPath");
        // A text that an accepted drop replaces and a refused one must leave alone, so both cases
        // can be told apart.
        path_box->setText("typed before");

        QMimeData data;
        const QUrl web("https://example.org/index.html");
        if (payload == "one-file") {
            data.setUrls({QUrl::fromLocalFile(first)});
        } else if (payload == "several-files") {
            data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        } else if (payload == "web-then-file") {
            data.setUrls({web, QUrl::fromLocalFile(first)});
        } else if (payload == "web-only") {
            data.setUrls({web});
        } else if (payload == "text-only") {
            data.setText(first);
        } else {
            data.setUrls({});
        }
        QCOMPARE(DropOnto(window_.get(), target, &data), converts);
        // Lets pending events run before the results are read, so a conversion that the drop only
        // queued has happened, and one wrongly queued by a refused drop would be noticed.
        QCoreApplication::processEvents();

        const QString status = Control<QLabel>(window_.get(), "lblStatus")->text();
        if (converts) {
            QCOMPARE(path_box->text(), first);
            QCOMPARE(status, "Created PERL File: " + PathIn(folder_, "first.pl"));
        } else {
            QCOMPARE(path_box->text(), QString("typed before"));
            QCOMPARE(status, QString());
        }
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "second.pl")));
        QVERIFY(window_->isVisible());
    }

    // A drop that arrives while the dialog shows is refused; the dialog keeps its text.
    void DropWhileTheDialogShows() {
        const QString other = PathIn(folder_, "other.html");
        WriteFile(other, kPage);
        ShowWindow();
        DialogAnswerer answerer({Answer::Enter});
        QString text_meanwhile;
        // Runs while the dialog is open, nested inside the RequestConversionOf call below, which
        // is the only moment when such a drop can arrive.
        answerer.while_showing = [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(other)});
            DropOnto(window_.get(), "txtPath", &data);
            QCoreApplication::processEvents();
            auto* label = Control<QLabel>(QApplication::activeModalWidget(), "lblDialogTxt");
            // If the label is not found the text stays null, and the comparison below then fails
            // instead of this line dereferencing a null pointer.
            text_meanwhile = label ? label->text() : QString();
        };
        const QString missing = PathIn(folder_, "missing.html");
        // The missing page is what opens the dialog; the call returns once Enter has closed it.
        QCOMPARE(window_->RequestConversionOf(ToEngine(missing)), ConversionOutcome::NotFound);
        QCoreApplication::processEvents();
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QCOMPARE(text_meanwhile, answerer.seen[0].text);
        // other.html exists and could be converted, so the missing script shows that the drop was
        // neither carried out nor kept for later.
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "other.pl")));
        QCOMPARE(Control<QLineEdit>(window_.get(), "txtPath")->text(), missing);
    }

    void About() {
        ShowWindow();
        auto* path_box = Control<QLineEdit>(window_.get(), "txtPath");
        path_box->setText("some path");
        // The focus starts away from the path box, so the checks at the end see it move there and
        // the whole text become selected.
        Control<>(window_.get(), "cmdBrowse")->setFocus();
        DialogAnswerer answerer({Answer::Enter});
        QTest::mouseClick(Control<>(window_.get(), "lblAbout"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QCOMPARE(answerer.seen[0].text.replace("\r\n", "\n"),
                 QString("Tagsmith v1.0.0\n\nThe Tagsmith Team [December 2026]\n"
                         "team@tagsmith.example"));
        QVERIFY(!answerer.seen[0].confirm_visible);
        // AboutText itself separates lines with carriage return and line feed. The dialog's text
        // is compared after reducing these to line feeds.
        QCOMPARE(tagsmith::AboutText(),
                 QString("Tagsmith v1.0.0\r\n\r\nThe Tagsmith Team [December 2026]\r\n"
                         "team@tagsmith.example"));
        QCOMPARE(path_box->selectedText(), QString("some path"));
        QCOMPARE(window_->focusWidget(), path_box);
    }

    // Each button asks the desktop for one thing and leaves the focus where it belongs.
    void Buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("chooser_answers");
        QTest::addColumn<QStringList>("calls");  // {page} and {script}: the last conversion's
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("status");
        // page.html is converted before the button is pressed, so a chosen file replaces the
        // status with its own script, while a cancelled chooser leaves the status of page.html
        // standing.
        QTest::newRow("browse/chosen") << "cmdBrowse" << true << QStringList{"choose"} << "txtPath"
                                       << "Created PERL File: {chosen-script}";
        QTest::newRow("browse/cancelled")
            << "cmdBrowse" << false << QStringList{"choose"} << "txtPath"
            << "Created PERL File: {script}";
        // The viewer and folder buttons hand the focus to Text1, the hidden holder, and do not
        // keep it.
        QTest::newRow("view-html")
            << "cmdViewHtml" << false << QStringList{"editor {page}"} << "Text1"
            << "Created PERL File: {script}";
        QTest::newRow("view-perl")
            << "cmdViewPerl" << false << QStringList{"editor {script}"} << "Text1"
            << "Created PERL File: {script}";
        QTest::newRow("goto-dir") << "cmdGotoDir" << false << QStringList{"folder {page}"}
                                  << "Text1"
                                  << "Created PERL File: {script}";
    }

    void Buttons() {
        QFETCH(QString, button);
        QFETCH(bool, chooser_answers);
        QFETCH(QStringList, calls);
        QFETCH(QString, focus);
        QFETCH(QString, status);
        const QString page = PathIn(folder_, "page.html");
        const QString chosen = PathIn(folder_, "chosen.htm");
        WriteFile(page, kPage);
        WriteFile(chosen, kPage);
        // Puts this run's paths in place of the words in braces, since the folder is not known
        // when the rows are made.
        auto fill = [&](QString text) {
            return text.replace("{chosen-script}", PathIn(folder_, "chosen.pl"))
                .replace("{page}", page)
                .replace("{script}", PathIn(folder_, "page.pl"));
        };
        // The chooser's answer is a path in file name bytes. Without it the desktop stays as init
        // left it, which stands for a cancelled chooser.
        if (chooser_answers) {
            desktop_.chosen = QFile::encodeName(chosen);
        }
        ShowWindow();
        // The conversion enables the viewer and folder buttons, which would ignore a click before
        // it, and fixes what {page} and {script} mean.
        QCOMPARE(window_->RequestConversionOf(ToEngine(page)), ConversionOutcome::Created);
        QTest::mouseClick(Control<>(window_.get(), button.toUtf8().constData()), Qt::LeftButton);

        QStringList expected;
        for (const QString& call : calls) {
            expected << fill(call);
        }
        // The whole record is compared, so an additional request, even one made by the conversion
        // itself, would fail the row.
        QCOMPARE(desktop_.calls, expected);
        if (button == "cmdBrowse") {
            QCOMPARE(desktop_.chooser_owner, window_.get());
        }
        QCOMPARE(window_->focusWidget(), Control<>(window_.get(), focus.toUtf8().constData()));
        QCOMPARE(Control<QLabel>(window_.get(), "lblStatus")->text(), fill(status));
    }

    // However the window is closed, the program ends and both keys are written once.
    void Closing_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close-button") << "close-button";
        QTest::newRow("escape/in-path-box") << "escape/txtPath";
        QTest::newRow("escape/on-button") << "escape/cmdBrowse";
        QTest::newRow("title-bar") << "title-bar";
    }

    void Closing() {
        QFETCH(QString, way);
        ShowWindow();
        // At 15 twips to a pixel, (123, 45) is stored as 123 * 15 = 1845 and 45 * 15 = 675, the
        // values expected below.
        window_->move(123, 45);
        // The timer fires only once exec() is running, so the close happens inside the loop that
        // it has to end. Capturing by reference works because exec() does not return before then.
        QTimer::singleShot(0, window_.get(), [&] {
            if (way == "close-button") {
                QTest::mouseClick(Control<>(window_.get(), "cmdClose"), Qt::LeftButton);
            } else if (way.startsWith("escape/")) {
                // The first 7 characters are "escape/"; the rest names the control that gets the
                // focus.
                QWidget* focus = Control<>(window_.get(), way.mid(7).toUtf8().constData());
                focus->setFocus();
                QTest::keyClick(focus, Qt::Key_Escape);
            } else {
                window_->close();
            }
        });
        // The program's own event loop, which the window ends.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(window_->Ended());
        {
            QSettings store("Tagsmith", "Tagsmith");
            QCOMPARE(store.value("Settings/MainLeft").toString(), QString("1845"));
            QCOMPARE(store.value("Settings/MainTop").toString(), QString("675"));
            // allKeys() returns sorted names, so this checks that these two keys, and no others,
            // were written.
            QCOMPARE(store.allKeys(), QStringList({"Settings/MainLeft", "Settings/MainTop"}));
            QVERIFY(QFileInfo::exists(config_home_.StoreFile()));
        }
        // A close that arrives afterwards, as when the system closes what is left, saves
        // nothing: the store, emptied here, stays empty.
        QVERIFY(QFile::remove(config_home_.StoreFile()));
        QCloseEvent late;
        // The event is sent directly because the window is already closed; this reaches its close
        // handler a second time.
        QCoreApplication::sendEvent(window_.get(), &late);
        QVERIFY(!QFileInfo::exists(config_home_.StoreFile()));
        QCOMPARE(QSettings("Tagsmith", "Tagsmith").allKeys(), QStringList());
    }

    // Where the window opens for what the store holds. "centre" stands for the centre of
    // the screen on that axis, "design" for the design's place (300, 268).
    void Restore_data() {
        // An invalid QVariant means that Restore writes no entry at all, unlike an empty string,
        // which is written and cannot be read as a number.
        QTest::addColumn<QVariant>("left");  // invalid: no entry
        QTest::addColumn<QVariant>("top");
        QTest::addColumn<QString>("expected_left");
        QTest::addColumn<QString>("expected_top");
        const QVariant none;
        QTest::newRow("missing-store") << none << none << "centre"
                                       << "centre";
        // 1500 / 15 = 100 and 3000 / 15 = 200, the stored twips in pixels.
        QTest::newRow("both-stored") << QVariant("1500") << QVariant("3000") << "100"
                                     << "200";
        // The axes are read separately: a missing entry centres its own axis and leaves the other
        // at its stored value.
        QTest::newRow("left-missing") << none << QVariant("3000") << "centre"
                                      << "200";
        // An entry that exists but is no number gives the design's place on that axis instead of
        // the centre.
        QTest::newRow("top-letters") << QVariant("1500") << QVariant("abc") << "100"
                                     << "design";
        QTest::newRow("left-empty") << QVariant("") << QVariant("3000") << "design"
                                    << "200";
        // 1507.5 / 15 = 100.5 becomes 101 and 2992.5 / 15 = 199.5 becomes 200, so halves are
        // rounded up and not to the even number or cut off.
        QTest::newRow("fraction") << QVariant("1507.5") << QVariant("2992.5") << "101"
                                  << "200";
        // Places partly outside the screen are kept: at -200 there are still 301 of the 501 pixels
        // in view, and at -4 most of the title bar.
        QTest::newRow("negative/partly-off-screen")
            << QVariant("-3000") << QVariant("-60") << "-200"
            << "-4";
        // The title bar above the upper edge, most of the window below it: the title bar
        // cannot be taken hold of, so the window is centred.
        QTest::newRow("title-bar-above-top-edge/centred")
            << QVariant("1500") << QVariant("-600") << "centre"
            << "centre";
        // On the 800 x 800 screen: 60 pixels of the window show at the right, or 10.
        QTest::newRow("right-edge/60-pixels-kept") << QVariant("11100") << QVariant("3000") << "740"
                                                   << "200";
        QTest::newRow("right-edge/10-pixels-centred")
            << QVariant("11850") << QVariant("3000") << "centre"
            << "centre";
        QTest::newRow("below-bottom-edge/centred")
            << QVariant("1500") << QVariant("11850") << "centre"
            << "centre";
        QTest::newRow("beyond-right-edge/centred")
            << QVariant("1000000") << QVariant("3000") << "centre"
            << "centre";
        QTest::newRow("above-top-edge/centred")
            << QVariant("1500") << QVariant("-30000") << "centre"
            << "centre";
        // This value is a valid number but far beyond an int, so it has to be rejected before it
        // is turned into a pixel position.
        QTest::newRow("huge-number/centred") << QVariant("1e30") << QVariant("3000") << "centre"
                                             << "centre";
    }

    void Restore() {
        QFETCH(QVariant, left);
        QFETCH(QVariant, top);
        QFETCH(QString, expected_left);
        QFETCH(QString, expected_top);
        {
            // The inner scope ends the QSettings object, and so writes the entries out, before the
            // window reads them in its constructor.
            QSettings store("Tagsmith", "Tagsmith");
            if (left.isValid())
                store.setValue("Settings/MainLeft", left);
            if (top.isValid())
                store.setValue("Settings/MainTop", top);
        }
        window_ = std::make_unique<MainWindow>(desktop_);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Works out the centre in twips and rounds at the end, halves up. For the width on an 800
        // pixel screen: 6000 - 3757.5 = 2242.5 twips, 149.5 pixels, rounded to 150. For the
        // height: 6000 - 1747.5 = 4252.5 twips, 283.5 pixels, rounded to 284.
        auto expect = [](const QString& value, int screen_origin, int screen_extent,
                         int window_extent, int design) {
            if (value == "centre") {
                return qRound(screen_origin +
                              (screen_extent * 15 / 2.0 - window_extent * 15 / 2.0) / 15);
            }
            return value == "design" ? design : value.toInt();
        };
        const QPoint expected(expect(expected_left, screen.x(), screen.width(), 501, 300),
                              expect(expected_top, screen.y(), screen.height(), 233, 268));
        // Before it is shown the window has no known borders, so it is centred by its bare size of
        // 501 x 233.
        QCOMPARE(window_->pos(), expected);
        window_->Start(std::string());
        // Once shown, a centred window is centred by its outer frame, borders included.
        const QSize frame = window_->frameGeometry().size();
        // Without borders the framed position would equal the first one and the check below would
        // add nothing.
        QVERIFY(frame.width() > 501 && frame.height() > 233);
        const QPoint framed(expect(expected_left, screen.x(), screen.width(), frame.width(), 300),
                            expect(expected_top, screen.y(), screen.height(), frame.height(), 268));
        // Only centred axes shift when the frame is known; stored and design places are expected
        // unchanged.
        QCOMPARE(window_->pos(), framed);
    }

    // The stored place is read in the user's number format, as it was written.
    void RestoreInTheUsersNumberFormat_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("expected_left");  // 300: the design's place, not read
        // 1500.5 / 15 is just over 100, so a fraction that was read correctly gives 100. The 300
        // in the last row shows that the text was rejected, not cut off at the comma.
        QTest::newRow("german/comma-fraction") << "de_DE"
                                               << "1500,5" << 100;
        QTest::newRow("german/whole") << "de_DE"
                                      << "1500" << 100;
        QTest::newRow("c/point-fraction") << "C"
                                          << "1500.5" << 100;
        QTest::newRow("c/comma-is-no-number") << "C"
                                              << "1500,5" << 300;
    }

    void RestoreInTheUsersNumberFormat() {
        QFETCH(QString, locale);
        QFETCH(QString, left);
        QFETCH(int, expected_left);
        const QLocale before;
        // The window reads its place in the constructor, so the locale has to be in force before
        // the window is built.
        QLocale::setDefault(QLocale(locale));
        {
            QSettings store("Tagsmith", "Tagsmith");
            store.setValue("Settings/MainLeft", left);
            // A whole number without separators reads the same in both locales, so the top stays
            // at 200 and only the left depends on the format.
            store.setValue("Settings/MainTop", "3000");
        }
        window_ = std::make_unique<MainWindow>(desktop_);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the locale set for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(window_->pos(), QPoint(expected_left, 200));
    }

private:
    // Builds a window, starts it without a command line and waits until it is active, which focus
    // and key presses need. What the window should find in the store or on the desktop must be set
    // before this call. A failed wait marks the test as failed but returns only from this helper.
    void ShowWindow() {
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    // Declared first so that the temporary settings home exists before any window or QSettings
    // object is used. Being declared last, the window is destroyed before the folder and the
    // desktop that it worked with.
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder folder_;
    std::unique_ptr<MainWindow> window_;
};

// Creates the QApplication before the test object, so the members and the widgets can rely on it;
// Closing runs this same application's event loop.
QTEST_MAIN(MainWindowLifeTest)
#include "life_test.moc"
