// The engine driven through the main window: real pages in a temporary folder, the real
// message dialog answered from inside its own event loop, and what the window shows after.
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "engine_text.h"
#include "main_window.h"
#include "script_format.h"
#include "window_test_support.h"

using tagsmith::ConversionOutcome;
using tagsmith::MainWindow;
using tagsmith::ToEngine;
using tagsmith::testing::Answer;
using tagsmith::testing::Control;
using tagsmith::testing::DialogAnswerer;
using tagsmith::testing::FolderPath;
using tagsmith::testing::PathIn;
using tagsmith::testing::ReadFile;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

namespace {

// The quotes and the CRLF line ends matter: the check of a new script looks for the quotes escaped
// and each line end turned into \n inside the print statement.
const QByteArray kPage = "<html>\r\n<p class=\"x\">hi</p>\r\n</html>\r\n";
// Lacks the banner of a generated script, so a kept file and a replaced one cannot be confused.
const QByteArray kOldScript = "old script\n";

// What stands at the script's path before the request.
enum class Before { Nothing, Script, Folder, LinkToPage };
// What is found there afterwards.
enum class After { Nothing, NewScript, OldScript, Folder, LinkToPage };

// A dialog as it was shown: its text ({page} and {script} stand for the two paths) and
// the confirm button's caption, empty for a message with the single button.
struct Shown {
    const char* text;
    // Also settles the other button: with a caption here it must read "&Cancel", without one
    // "&OK".
    const char* caption;
};

// One request with the state before it and everything expected after it. The rows of Cases() fill
// the fields by position, so a field moved or inserted here shifts the meaning of every row.
struct OutcomeCase {
    const char* name;
    const char* page;     // file name of the page in the folder; "" for none at all
    const char* request;  // file name that is asked for
    Before before;
    // Buttons whose letter is absent are disabled before the request.
    const char* buttons_before;  // H, P, G for the enabled buttons, in that order
    // One answer for each entry of dialogs, in the order in which the dialogs open.
    std::vector<Answer> answers;
    ConversionOutcome outcome;
    std::vector<Shown> dialogs;
    // Empty means that the label must be empty, and then its colour is not checked.
    const char* status;  // {page} and {script} as above
    bool red;
    // Compared as a whole string with ButtonsOf(), so the letters must stand in the order H, P, G.
    const char* buttons_after;
    After after;
};

const char* const kNotFound = "ERROR: File Not Found: \r\n{page}";
const char* const kExists = "ERROR: File already exists ! \r\n{script}";
// A script path that is a link names the file it leads to, the one that would be replaced.
const char* const kExistsLinkedToPage = "ERROR: File already exists ! \r\n{script} -> {page}";
const char* const kUnable = "ERROR: Unable to Open File: \r\n{page}";
// The file type is spelled out in the text, since only the two paths are filled in; a page with
// another extension needs a constant of its own, like the next one.
const char* const kUnknownDoc =
    "ERROR: Unrecognized file type : \"doc\"\r\n[{page}]\r\nContinue Tagsmithing this file?";
const char* const kUnknownPl =
    "ERROR: Unrecognized file type : \"pl\"\r\n[{page}]\r\nContinue Tagsmithing this file?";

// Built on the first call and kept, so the index handed out by Outcome_data() still names the same
// row when Outcome() looks it up.
const std::vector<OutcomeCase>& Cases() {
    using O = ConversionOutcome;
    using A = Answer;
    // Rows that differ in one field show what that field does. With a folder in the script's
    // place, the View Perl button keeps its earlier state: "" becomes "HG" and "P" becomes "HPG".
    // A missing page turns "HPG" into "". ClickCancel also presses the single OK button, because a
    // plain message uses the cancel button for it. A page that is its own script passes through
    // three dialogs: the type question, the overwrite question and the failure.
    static const std::vector<OutcomeCase> cases = {
        {"missing/ok-by-enter",
         "",
         "index.html",
         Before::Nothing,
         "HPG",
         {A::Enter},
         O::NotFound,
         {{kNotFound, ""}},
         "File Not Found: {page}",
         true,
         "",
         After::Nothing},
        {"missing/ok-by-click",
         "",
         "index.html",
         Before::Nothing,
         "",
         {A::ClickCancel},
         O::NotFound,
         {{kNotFound, ""}},
         "File Not Found: {page}",
         true,
         "",
         After::Nothing},
        {"fresh/created",
         "index.html",
         "index.html",
         Before::Nothing,
         "",
         {},
         O::Created,
         {},
         "Created PERL File: {script}",
         false,
         "HPG",
         After::NewScript},
        {"existing/kept-by-escape",
         "index.html",
         "index.html",
         Before::Script,
         "",
         {A::Escape},
         O::KeptExisting,
         {{kExists, "&Overwrite"}},
         "File already exists! {script}",
         true,
         "HPG",
         After::OldScript},
        {"existing/kept-by-cancel",
         "index.html",
         "index.html",
         Before::Script,
         "",
         {A::ClickCancel},
         O::KeptExisting,
         {{kExists, "&Overwrite"}},
         "File already exists! {script}",
         true,
         "HPG",
         After::OldScript},
        {"existing/replaced-by-enter",
         "index.html",
         "index.html",
         Before::Script,
         "",
         {A::Enter},
         O::Created,
         {{kExists, "&Overwrite"}},
         "Created PERL File: {script}",
         false,
         "HPG",
         After::NewScript},
        {"existing/replaced-by-click",
         "index.html",
         "index.html",
         Before::Script,
         "",
         {A::ClickConfirm},
         O::Created,
         {{kExists, "&Overwrite"}},
         "Created PERL File: {script}",
         false,
         "HPG",
         After::NewScript},
        {"script-is-folder/perl-stays-off",
         "index.html",
         "index.html",
         Before::Folder,
         "",
         {A::Enter},
         O::WriteFailed,
         {{kUnable, ""}},
         "Unable to Open File: {page}",
         true,
         "HG",
         After::Folder},
        {"script-is-folder/perl-stays-on",
         "index.html",
         "index.html",
         Before::Folder,
         "P",
         {A::Enter},
         O::WriteFailed,
         {{kUnable, ""}},
         "Unable to Open File: {page}",
         true,
         "HPG",
         After::Folder},
        {"script-links-to-page/replace-refused",
         "index.html",
         "index.html",
         Before::LinkToPage,
         "",
         {A::Enter, A::Enter},
         O::WriteFailed,
         {{kExistsLinkedToPage, "&Overwrite"}, {kUnable, ""}},
         "Unable to Open File: {page}",
         true,
         "HG",
         After::LinkToPage},
        {"unknown-type/declined",
         "notes.doc",
         "notes.doc",
         Before::Nothing,
         "",
         {A::Escape},
         O::TypeDeclined,
         {{kUnknownDoc, "C&ontiune"}},
         "",
         false,
         "",
         After::Nothing},
        {"unknown-type/continued",
         "notes.doc",
         "notes.doc",
         Before::Nothing,
         "",
         {A::Enter},
         O::Created,
         {{kUnknownDoc, "C&ontiune"}},
         "Created PERL File: {script}",
         false,
         "HPG",
         After::NewScript},
        {"page-is-its-own-script/refused",
         "page.pl",
         "page.pl",
         Before::Nothing,
         "",
         {A::ClickConfirm, A::ClickConfirm, A::Enter},
         O::WriteFailed,
         {{kUnknownPl, "C&ontiune"}, {kExists, "&Overwrite"}, {kUnable, ""}},
         "Unable to Open File: {page}",
         true,
         "HG",
         After::Nothing},
    };
    return cases;
}

// Applied to both the expected and the shown text, so a dialog may hold either kind of line end.
QString Normalised(QString text) {
    return text.replace("\r\n", "\n");
}

// Appends in a fixed order, so that equal states give equal strings: with only View Perl disabled
// the result is "HG".
QString ButtonsOf(QWidget* window) {
    QString enabled;
    if (Control<>(window, "cmdViewHtml")->isEnabled())
        enabled += 'H';
    if (Control<>(window, "cmdViewPerl")->isEnabled())
        enabled += 'P';
    if (Control<>(window, "cmdGotoDir")->isEnabled())
        enabled += 'G';
    return enabled;
}

// Sets all three buttons each time; an empty string disables them all.
void SetButtons(QWidget* window, const QString& enabled) {
    Control<>(window, "cmdViewHtml")->setEnabled(enabled.contains('H'));
    Control<>(window, "cmdViewPerl")->setEnabled(enabled.contains('P'));
    Control<>(window, "cmdGotoDir")->setEnabled(enabled.contains('G'));
}

// Writes down the text of the label each time it is painted.
class PaintRecorder : public QObject {
public:
    // The label is only borrowed. Qt drops the event filter when the recorder is destroyed, so the
    // recorder may go before the label does.
    explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter runs before the widget handles the event, so this is the text that the label is
        // about to draw.
        if (watched == label_ && event->type() == QEvent::Paint) {
            painted << label_->text();
        }
        // False passes the event on; true would swallow the paint and leave the label undrawn.
        return false;
    }

private:
    QLabel* label_;
};

}  // namespace

class MainWindowFrontEndTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gets a new window, and waits until it is active because Outcome() checks the
    // application's focus widget, which needs an active window.
    void init() {
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        // The window goes first, then the folder is emptied. The folder object lives as long as
        // the whole test class, so its directory is made again under the same path; a script left
        // behind would turn the next fresh conversion into an overwrite question.
        window_.reset();
        QDir(FolderPath(folder_)).removeRecursively();
        QDir().mkpath(FolderPath(folder_));
    }

    void Outcome_data() {
        QTest::addColumn<int>("index");
        // Only the index travels through the test data; the case itself is read from the table.
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            QTest::newRow(Cases()[i].name) << int(i);
        }
    }

    void Outcome() {
        QFETCH(int, index);
        const OutcomeCase& c = Cases()[std::size_t(index)];
        const QString page = PathIn(folder_, c.request);
        // Cuts at the first dot after the folder's path, so dots in the folder's own name do not
        // count. With the folder "/tmp/a.b", of 8 characters, and the page "/tmp/a.b/index.html",
        // the search starts at 8, finds the dot at 14 and gives "/tmp/a.b/index.pl".
        const QString script = page.left(page.indexOf('.', FolderPath(folder_).size())) + ".pl";
        if (*c.page != '\0') {
            WriteFile(PathIn(folder_, c.page), kPage);
        }
        switch (c.before) {
            case Before::Nothing:
                break;
            case Before::Script:
                WriteFile(script, kOldScript);
                break;
            case Before::Folder:
                QVERIFY(QDir().mkdir(script));
                break;
            case Before::LinkToPage:
                // The script's path becomes the link and the page its target, so writing through
                // the link would overwrite the page.
                QVERIFY(QFile::link(page, script));
                break;
        }
        // Takes its text by value, so the table's strings keep their placeholders.
        auto fill = [&](QString text) {
            return text.replace("{page}", page).replace("{script}", script);
        };
        auto* path_box = Control<QLineEdit>(window_.get(), "txtPath");
        auto* status = Control<QLabel>(window_.get(), "lblStatus");
        // A marker that shows whether the request touched the path box; only a declined type
        // leaves it there.
        path_box->setText("earlier text");
        SetButtons(window_.get(), c.buttons_before);

        // Must exist before the request, which does not return until its dialogs are answered.
        DialogAnswerer answerer(c.answers);
        QCOMPARE(window_->RequestConversionOf(ToEngine(page)), c.outcome);

        // The counts come first: a mismatch leaves the test here, before the loop could index past
        // the end of seen.
        QCOMPARE(answerer.seen.size(), c.dialogs.size());
        for (std::size_t i = 0; i < c.dialogs.size(); ++i) {
            const bool question = *c.dialogs[i].caption != '\0';
            QCOMPARE(Normalised(answerer.seen[i].text), Normalised(fill(c.dialogs[i].text)));
            QCOMPARE(answerer.seen[i].confirm_visible, question);
            if (question) {
                QCOMPARE(answerer.seen[i].confirm_caption, QString(c.dialogs[i].caption));
            }
            QCOMPARE(answerer.seen[i].cancel_caption, question ? "&Cancel" : "&OK");
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        QCOMPARE(status->text(), fill(c.status));
        if (*c.status != '\0') {
            // The colour is read from the label's own palette, pure red or pure blue.
            QCOMPARE(status->palette().color(QPalette::WindowText),
                     c.red ? QColor(255, 0, 0) : QColor(0, 0, 255));
        }
        QCOMPARE(ButtonsOf(window_.get()), QString(c.buttons_after));

        const bool declined = c.outcome == ConversionOutcome::TypeDeclined;
        QCOMPARE(path_box->text(), declined ? QString("earlier text") : page);
        if (!declined) {
            // The whole path is selected. The window's own focus widget is checked at once, the
            // application's with retries.
            QCOMPARE(path_box->selectedText(), page);
            QCOMPARE(window_->focusWidget(), path_box);
            // The dialog hands the activation back to the window, which the system delivers.
            QTRY_COMPARE(QApplication::focusWidget(), path_box);
        }

        // The length is passed explicitly, so the banner need not end in a null character.
        const QByteArray banner(tagsmith::script_format::kBanner.data(),
                                qsizetype(tagsmith::script_format::kBanner.size()));
        const QFileInfo target(script);
        switch (c.after) {
            case After::Nothing:
                // When the page is its own script, the path exists by necessity; the page's
                // content is then checked at the end.
                QVERIFY(!target.exists() || script == page);
                break;
            case After::NewScript:
                QVERIFY(ReadFile(script).startsWith(banner));
                // The C++ escapes hide the expected line: in the script the quotes around x carry
                // a backslash, \n stands as two characters, and the line itself ends in CRLF.
                QVERIFY(ReadFile(script).contains("print \"<p class=\\\"x\\\">hi</p>\\n\";\r\n"));
                break;
            case After::OldScript:
                QCOMPARE(ReadFile(script), kOldScript);
                break;
            case After::Folder:
                QVERIFY(target.isDir());
                break;
            case After::LinkToPage:
                // Asks about the link itself, not about its target: a regular file put in its
                // place would fail.
                QVERIFY(target.isSymLink());
                break;
        }
        if (*c.page != '\0') {
            // Whatever the outcome, the page must be byte for byte what was written, including
            // when the script's path led back to it.
            QCOMPARE(ReadFile(PathIn(folder_, c.page)), kPage);
        }
    }

    // A request that arrives while the dialog shows is refused, and the dialog keeps its text.
    void RequestWhileTheDialogShowsIsRefused() {
        // This page is never written, so the request opens the not-found dialog. The other one
        // exists, so accepting the inner request would leave an other.pl behind.
        const QString missing = PathIn(folder_, "missing.html");
        const QString other = PathIn(folder_, "other.html");
        WriteFile(other, kPage);
        DialogAnswerer answerer({Answer::Enter});
        // Starts with an outcome the test does not accept, so it also fails if the callback never
        // runs.
        ConversionOutcome inner = ConversionOutcome::Created;
        QString text_meanwhile;
        // Runs inside the event loop of the dialog, while the outer request has not yet returned.
        answerer.while_showing = [&] {
            inner = window_->RequestConversionOf(ToEngine(other));
            auto* label = Control<QLabel>(QApplication::activeModalWidget(), "lblDialogTxt");
            text_meanwhile = label ? label->text() : QString();
        };
        QCOMPARE(window_->RequestConversionOf(ToEngine(missing)), ConversionOutcome::NotFound);
        QCOMPARE(inner, ConversionOutcome::Dropped);
        QCOMPARE(answerer.seen.size(), std::size_t(1));
        QCOMPARE(text_meanwhile, answerer.seen[0].text);
        QVERIFY(!QFileInfo::exists(PathIn(folder_, "other.pl")));
        // The refused request must not have put its own path into the box.
        QCOMPARE(Control<QLineEdit>(window_.get(), "txtPath")->text(), missing);
    }

    // Each status is on screen before SetStatus returns, in its own colour.
    void StatusIsPaintedAtOnce() {
        auto* status = Control<QLabel>(window_.get(), "lblStatus");
        PaintRecorder recorder(status);
        tagsmith::testing::WindowFrontEndOn engine_side(window_.get());
        engine_side.front_end.SetStatus("File Not Found: /a", tagsmith::StatusColor::Red);
        // No events are processed between SetStatus and this line, so a paint that was merely
        // scheduled would be missing. On an empty list value() returns an empty string, which
        // fails the comparison without an invalid access.
        QCOMPARE(recorder.painted.value(recorder.painted.size() - 1),
                 QString("File Not Found: /a"));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // A second status in the other colour shows that both text and colour are replaced.
        engine_side.front_end.SetStatus("Validating...", tagsmith::StatusColor::Blue);
        QCOMPARE(recorder.painted.value(recorder.painted.size() - 1), QString("Validating..."));
        QCOMPARE(status->text(), QString("Validating..."));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    // Engine bytes and window text meet through the file-name encoding, both ways.
    void PathsCrossUnchanged() {
        // Holds letters outside ASCII for the encoding, and the characters that a label could take
        // for an access key or for markup.
        const QString name = PathIn(folder_, "seite für ü & <b>.html");
        WriteFile(name, kPage);
        QCOMPARE(window_->RequestConversionOf(ToEngine(name)), ConversionOutcome::Created);
        QCOMPARE(Control<QLineEdit>(window_.get(), "txtPath")->text(), name);
        const QString script = PathIn(folder_, "seite für ü & <b>.pl");
        QCOMPARE(Control<QLabel>(window_.get(), "lblStatus")->text(),
                 "Created PERL File: " + script);
        // The engine wrote under the bytes Qt spells the name in.
        QVERIFY(QFileInfo::exists(script));
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    TempFolder folder_;
    // Declared last and so destroyed first, while the desktop it was built with still exists.
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(MainWindowFrontEndTest)
#include "front_end_test.moc"
