// "View Html" / "View Perl": which editor starts, and that it gets the path whole.
// Every program that could start is a stand-in from the sandbox that writes down its
// name and arguments: "editpads" beside this test program, the desktop's text editor
// named by the sandbox's MIME associations, and "xdg-open" found first on PATH.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <memory>

#include "desktop_sandbox.h"
#include "editor.h"
#include "product_identity.h"
#include "recording_launcher.h"
#include "system_desktop.h"

namespace tagsmith {
namespace {

using testing::DesktopSandbox;
using testing::ReadFile;
using testing::RecordingLauncher;
using testing::WriteFile;

// Entry file name, value in mimeapps.list and expected program_or_app_id at once, so the
// registration and the checks must change together.
constexpr char kTestEditorId[] = "tagsmith-test-editor.desktop";
// No entry in the fixture handles this type, so a choice made with it finds no application.
constexpr char kNoAppType[] = "application/x-tagsmith-none";
// A file of no type the desktop knows, so that no application registered for a type of its
// own comes into the choice.
constexpr char kUntypedFile[] = "untyped.tagsmith-none";

// Needs the QApplication, since Qt knows the program's folder only once that exists. The fixture
// is built before it and so must not call this.
QString OwnEditorPath() {
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kOwnEditorName);
}

// The sandbox's stand-in programs and desktop database.
class EditorFixture {
public:
    // Must finish before the first desktop lookup, because GIO reads the sandbox's places once.
    explicit EditorFixture(const DesktopSandbox& sandbox) : sandbox_(sandbox) {
        QDir().mkpath(sandbox.Bin());
        QDir().mkpath(sandbox.Applications());
        WriteFile(FakeEditor(), Script(), 0755);
        WriteFile(sandbox.Bin() + "/xdg-open", Script(), 0755);
        sandbox.PutBinFirstOnPath();

        // The desktop replaces %f with the one file to open.
        const QString exec = FakeEditor() + " %f";
        sandbox.AddApplication(kTestEditorId, exec, "text/plain;");
        sandbox.AddApplication("tagsmith-test-terminal.desktop", exec,
                               "application/x-tagsmith-terminal;", "Terminal=true\n");
        // The program behind this entry works too; only the entry's id marks it as Tagsmith's own.
        sandbox.AddApplication(product::kDesktopEntry, exec, "application/x-tagsmith-self;");
        // The entry itself is in order, but nothing creates the program it names.
        sandbox.AddApplication("tagsmith-test-broken.desktop", sandbox.Bin() + "/no-such-editor %f",
                               "application/x-tagsmith-broken;");
        // Each type gets its one application as the default, so that a rejected application leaves
        // no other registered for that type. kNoAppType is left out on purpose.
        WriteFile(sandbox.ConfigHome() + "/mimeapps.list",
                  QByteArray("[Default Applications]\n") + "text/plain=" + kTestEditorId +
                      "\napplication/x-tagsmith-terminal=tagsmith-test-terminal.desktop\n" +
                      "application/x-tagsmith-self=" + product::kDesktopEntry + "\n" +
                      "application/x-tagsmith-broken=tagsmith-test-broken.desktop\n");
    }

    QString FakeEditor() const { return sandbox_.Bin() + "/fake-editor"; }
    QString Record() const { return sandbox_.Path("record"); }

    // The name and arguments that the last stand-in received.
    QStringList ReadRecord() const {
        QStringList words;
        // A record of "fake-editor", NUL, "/a.html", NUL splits into three words, the last one
        // empty. A record that is empty splits into one empty word, so removeLast always has
        // something to remove.
        for (const QByteArray& word : ReadFile(Record()).split('\0')) {
            words << QFile::decodeName(word);
        }
        words.removeLast();  // after the last NUL, or all of a missing record
        return words;
    }

private:
    // Writes its name and each argument, ended by NUL, complete or not at all.
    QByteArray Script() const {
        const QByteArray record = QFile::encodeName(Record());
        return "#!/bin/sh\n"
               "{ printf '%s\\0' \"${0##*/}\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
               " > '" +
               record + ".part' && mv '" + record + ".part' '" + record + "'\n";
    }

    // Not owned: the sandbox must outlive the fixture.
    const DesktopSandbox& sandbox_;
};

// Files named "pwned" that a shell reading a path as a command would have made.
QStringList FilesNamedPwned(const QStringList& folders) {
    QStringList found;
    for (const QString& folder : folders) {
        // The filter matches whole names, so a page called "a; touch pwned; b.html" is not
        // counted, only an entry called exactly "pwned".
        QDirIterator it(folder, {"pwned"}, QDir::AllEntries | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << it.next();
        }
    }
    return found;
}

// What lies beside the program under the name "editpads".
enum class Beside { Nothing, File, Folder };

}  // namespace
}  // namespace tagsmith

// Qt Test needs both types as metatypes for its data columns. The macro works only at global
// scope, which is why the namespace is closed here and opened again below.
Q_DECLARE_METATYPE(tagsmith::Editor)
Q_DECLARE_METATYPE(tagsmith::Beside)

namespace tagsmith {

// Qt Test runs each private slot as a test, once for each row that the slot of the same name with
// _data added has set up.
class EditorTest : public QObject {
    Q_OBJECT
public:
    EditorTest(const DesktopSandbox& sandbox, const EditorFixture& fixture)
        : sandbox_(sandbox), fixture_(fixture) {}

private slots:
    // Runs after every row. What lies beside the program may be a file or a folder: remove takes
    // the one, rmdir the other, and the call that does not fit fails without harm. A record left
    // behind would end the next row's wait at once with old words.
    void cleanup() {
        QFile::remove(OwnEditorPath());
        QDir().rmdir(OwnEditorPath());
        QFile::remove(fixture_.Record());
    }

    void ChoosesEditor_data() {
        QTest::addColumn<Beside>("beside");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Editor>("expected");
        // What program_or_app_id holds depends on the kind: a full path, a desktop entry's id, or
        // a bare program name.
        const Editor own{Editor::Kind::ProgramFolder, OwnEditorPath()};
        const Editor app{Editor::Kind::DesktopApp, kTestEditorId};
        const Editor opener{Editor::Kind::Opener, kOpenerProgram};
        QTest::newRow("editpads/present") << Beside::File << kPlainTextType << own;
        QTest::newRow("editpads/present-beats-app") << Beside::File << kNoAppType << own;
        QTest::newRow("editpads/absent") << Beside::Nothing << kPlainTextType << app;
        // A folder of the right name is no program, so the choice goes on to the desktop's
        // application.
        QTest::newRow("editpads/a-folder") << Beside::Folder << kPlainTextType << app;
        QTest::newRow("desktop/none") << Beside::Nothing << kNoAppType << opener;
        // In this row and the two after it the type does have a default application, but one that
        // must not be chosen, so the choice ends at the opener.
        QTest::newRow("desktop/terminal-only")
            << Beside::Nothing << "application/x-tagsmith-terminal" << opener;
        QTest::newRow("desktop/tagsmith-itself")
            << Beside::Nothing << "application/x-tagsmith-self" << opener;
        QTest::newRow("desktop/program-missing")
            << Beside::Nothing << "application/x-tagsmith-broken" << opener;
    }
    void ChoosesEditor() {
        QFETCH(Beside, beside);
        QFETCH(QString, type);
        QFETCH(Editor, expected);
        PutBesideProgram(beside);
        const Editor editor =
            ChooseEditor(QCoreApplication::applicationDirPath(), kUntypedFile, type);
        QCOMPARE(static_cast<int>(editor.kind), static_cast<int>(expected.kind));
        QCOMPARE(editor.program_or_app_id, expected.program_or_app_id);
    }

    // The program's folder is looked at anew on every click; nothing is remembered.
    void LooksForEditpadsOnEveryRequest() {
        auto launcher = std::make_unique<RecordingLauncher>();
        // Taken before the pointer is moved away; valid only as long as the desktop that receives
        // the launcher.
        const RecordingLauncher& recorder = *launcher;
        SystemDesktop desktop(std::move(launcher));
        const QByteArray page = QFile::encodeName(sandbox_.Work() + "/index.html");
        // One desktop object serves all three requests. Going from nothing to a file and back
        // would show both a remembered absence and a remembered presence.
        for (const Beside beside : {Beside::Nothing, Beside::File, Beside::Nothing}) {
            // Qt Test cleans up only after the whole slot, so the turns must do it themselves: the
            // third would otherwise still find the file of the second.
            cleanup();
            PutBesideProgram(beside);
            desktop.OpenInEditor(page);
        }
        const std::vector<RecordingLauncher::Start> expected = {
            {kTestEditorId, {page}}, {OwnEditorPath(), {page}}, {kTestEditorId, {page}}};
        QVERIFY(recorder.Starts() == expected);
    }

    // Only a relative path that begins with a dash is changed: "-x.html" would be read as an
    // option, "./-x.html" is the same file and cannot be. A dash further in, as in "my-page.html"
    // or "/site/-x.html", needs nothing.
    void PathArgument_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("argument");
        QTest::newRow("absolute") << "/site/-x.html"
                                  << "/site/-x.html";
        QTest::newRow("relative/plain") << "index.html"
                                        << "index.html";
        QTest::newRow("relative/dash-inside") << "my-page.html"
                                              << "my-page.html";
        QTest::newRow("relative/leading-dash") << "-x.html"
                                               << "./-x.html";
        QTest::newRow("relative/leading-double-dash") << "--help"
                                                      << "./--help";
        QTest::newRow("relative/lone-dash") << "-"
                                            << "./-";
        QTest::newRow("relative/dot-slash-dash") << "./-x.html"
                                                 << "./-x.html";
    }
    void PathArgument() {
        QFETCH(QString, path);
        QFETCH(QString, argument);
        // Qualified, because the plain name would find this slot instead of the function under
        // test.
        QCOMPARE(QFile::decodeName(tagsmith::PathArgument(QFile::encodeName(path))), argument);
    }

    void EditorReceivesPathWhole_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("argument");
        const QString work = sandbox_.Work() + u'/';
        struct Shape {
            const char* name;
            QString path;
            QString program_argument;  // what a program started by us receives
        };
        // Eleven shapes for three editors make 33 rows. A shell that ran one of the "touch pwned"
        // names would leave a file to find; "%f" in a name would change if field codes were
        // expanded a second time.
        const Shape shapes[] = {
            {"blanks", work + "my  page .html", work + "my  page .html"},
            {"quotes", work + "it's \"quoted\".html", work + "it's \"quoted\".html"},
            {"semicolon", work + "a; touch pwned; b.html", work + "a; touch pwned; b.html"},
            {"command-substitution", work + "$(touch pwned).html", work + "$(touch pwned).html"},
            {"backticks", work + "`touch pwned`.html", work + "`touch pwned`.html"},
            {"newline", work + "two\nlines.html", work + "two\nlines.html"},
            {"glob-tilde-pipe", work + "~*?[a] | &.html", work + "~*?[a] | &.html"},
            {"field-codes", work + "%f %u %%.html", work + "%f %u %%.html"},
            {"relative/plain", "index.html", "index.html"},
            {"relative/leading-dash", "-x.html", "./-x.html"},
            {"relative/leading-double-dash", "--version.html", "./--version.html"},
        };
        for (const char* editor : {"editpads", "desktop-app", "opener"}) {
            for (const Shape& shape : shapes) {
                // GIO hands a desktop application the absolute path.
                const QString argument = QString(editor) == "desktop-app"
                                             ? QDir::current().absoluteFilePath(shape.path)
                                             : shape.program_argument;
                QTest::addRow("%s/%s", editor, shape.name) << editor << shape.path << argument;
            }
        }
    }
    void EditorReceivesPathWhole() {
        QFETCH(QString, editor);
        QFETCH(QString, path);
        QFETCH(QString, argument);
        // An absolute path passes through absoluteFilePath unchanged; a relative one lands in the
        // sandbox's work folder, which is the current one.
        WriteFile(QDir::current().absoluteFilePath(path), "<p>page</p>\n");
        const QString program = StartRealEditor(editor, path);

        // The editor runs as a process of its own, so its record is waited for, up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fixture_.Record()), 20000);
        // Comparing the whole list also catches a split path: "my  page .html" broken at its
        // blanks would give more than two words.
        QCOMPARE(fixture_.ReadRecord(), QStringList({program, argument}));
        QCOMPARE(FilesNamedPwned({sandbox_.Path(""), QCoreApplication::applicationDirPath(),
                                  QDir::currentPath()}),
                 QStringList());
    }

private:
    // A failed QVERIFY marks the test as failed but leaves only this method; the caller goes on.
    void PutBesideProgram(Beside beside) const {
        if (beside == Beside::File) {
            // The copy keeps the execute permission, so it can be started like the original.
            QVERIFY(QFile::copy(fixture_.FakeEditor(), OwnEditorPath()));
        } else if (beside == Beside::Folder) {
            QVERIFY(QDir().mkdir(OwnEditorPath()));
        }
    }

    // Starts the named editor for real; answers the name that the stand-in records.
    QString StartRealEditor(const QString& editor, const QString& path) const {
        if (editor == "editpads") {
            PutBesideProgram(Beside::File);
            MakeSystemDesktop()->OpenInEditor(QFile::encodeName(path));
            return kOwnEditorName;
        }
        // Nothing lies beside the program here, so the text editor from the sandbox's associations
        // is the one to start.
        if (editor == "desktop-app") {
            MakeSystemDesktop()->OpenInEditor(QFile::encodeName(path));
            return "fake-editor";
        }
        // OpenInEditor would find the sandbox's text editor first, so the opener is reached by
        // choosing with a type that no application handles.
        const auto launcher = MakeSystemLauncher();
        StartEditor(ChooseEditor(QCoreApplication::applicationDirPath(), kUntypedFile, kNoAppType),
                    QFile::encodeName(path), *launcher);
        return kOpenerProgram;
    }

    const DesktopSandbox& sandbox_;
    const EditorFixture& fixture_;
};

}  // namespace tagsmith

// Locals go in reverse order, so the sandbox's folder and the fixture outlast the application and
// the test that refer to them.
int main(int argc, char* argv[]) {
    const tagsmith::testing::DesktopSandbox sandbox;
    const tagsmith::EditorFixture fixture(sandbox);
    QApplication app(argc, argv);
    tagsmith::EditorTest test(sandbox, fixture);
    return QTest::qExec(&test, argc, argv);
}

#include "editor_test.moc"
