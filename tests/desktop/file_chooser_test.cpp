// "Browse": the open-file dialog, answered from inside its own event loop.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "desktop_sandbox.h"
#include "desktop_services.h"
#include "file_chooser.h"
#include "file_system_name.h"

namespace tagsmith {
namespace {

using testing::WriteFile;

const QStringList kFilters = {
    "Internet Pulishing File (*.[hH][tT][mM][lL] *.[hH][tT][mM] *.[sS][hH][tT][mM][lL] "
    "*.[hH][tT][mM][lL]-[sS][sS][iI])",
    "All Files (*.*) (*)"};
// The same entries as the dialog shows them: by their names alone.
const QStringList kShownFilters = {"Internet Pulishing File", "All Files (*.*)"};

// Once the dialog owned by `owner` is up, hands it to `answer`, which must close it.
void AnswerDialog(QWidget* owner, std::function<void(QFileDialog*)> answer) {
    QTimer::singleShot(0, owner, [owner, answer] {
        auto* dialog = owner->findChild<QFileDialog*>();
        if (dialog == nullptr || !dialog->isVisible()) {
            AnswerDialog(owner, answer);
            return;
        }
        answer(dialog);
    });
}

// As the Open button does (QFileDialog keeps accept() to itself). Should the dialog
// refuse the file with a message box, closes both so that the test fails, not hangs.
void Accept(QFileDialog* dialog) {
    QTimer::singleShot(0, dialog, [dialog] {
        if (auto* box = dialog->findChild<QMessageBox*>(); box != nullptr && box->isVisible()) {
            qWarning() << "the dialog refused the file:" << box->text();
            box->reject();
            dialog->reject();
        }
    });
    QMetaObject::invokeMethod(dialog, "accept");
}

// What the dialog showed when it opened.
struct Seen {
    QString title;
    QStringList filters;
    QString selected_filter;
    QFileDialog::FileMode file_mode{};
    QFileDialog::AcceptMode accept_mode{};
    QString folder;
    bool modal_over_owner = false;
};

Seen Look(QFileDialog* dialog, QWidget* owner) {
    return {dialog->windowTitle(),
            dialog->nameFilters(),
            dialog->selectedNameFilter(),
            dialog->fileMode(),
            dialog->acceptMode(),
            dialog->directory().absolutePath(),
            dialog->parentWidget() == owner && dialog->isModal()};
}

// Pages with their extensions in several cases, beside two files that are not pages, in a
// new `folder`; the pages' names, sorted.
QStringList WriteAnyCasePages(const QString& folder) {
    QDir().mkpath(folder);
    QStringList pages = {"UPPER.HTML", "lower.htm", "Mixed.ShTml", "kind.HTML-SSI"};
    pages.sort();
    for (const QString& name : pages + QStringList{"notes.txt", "page.html.bak"}) {
        WriteFile(folder + u'/' + name, "x\n");
    }
    return pages;
}

const QByteArray kCancelled = "(cancelled)";

// The chooser's answer as the file system's bytes, so that a failure shows it.
QByteArray Answer(const std::optional<QByteArray>& chosen) {
    return chosen.value_or(kCancelled);
}

}  // namespace

class FileChooserTest : public QObject {
    Q_OBJECT
public:
    explicit FileChooserTest(const testing::DesktopSandbox& sandbox) : sandbox_(sandbox) {}

private slots:
    // Qt's file model shows a newly listed file at once only where it learns a type for it;
    // with every type blank it leaves the file hidden until its next re-sort, which may
    // already have run, and the list stays empty.
    void initTestCase() {
        QCOMPARE(QMimeDatabase().mimeTypeForFile("page.html", QMimeDatabase::MatchExtension).name(),
                 "text/html");
    }
    void init() {
        // By the file system's bytes, so that names in no valid encoding go too.
        std::filesystem::remove_all(QFile::encodeName(sandbox_.Home()).toStdString());
        QDir().mkpath(sandbox_.Home());
        QFile::remove(sandbox_.ConfigHome() + "/user-dirs.dirs");
        owner_.emplace();
        owner_->show();
    }
    void cleanup() { owner_.reset(); }

    void OpensWithPageSettings_data() {
        QTest::addColumn<QString>("user_dirs");  // XDG_DOCUMENTS_DIR line, or none
        QTest::addColumn<QString>("make_folder");
        QTest::addColumn<QString>("start_folder");
        QTest::newRow("documents/present") << ""
                                           << "Documents"
                                           << "Documents";
        QTest::newRow("documents/missing") << ""
                                           << ""
                                           << "";
        QTest::newRow("documents/renamed") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                           << "Papers"
                                           << "Papers";
        QTest::newRow("documents/renamed-missing") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                                   << "Documents"
                                                   << "";
    }
    void OpensWithPageSettings() {
        QFETCH(QString, user_dirs);
        QFETCH(QString, make_folder);
        QFETCH(QString, start_folder);
        if (!user_dirs.isEmpty()) {
            WriteFile(sandbox_.ConfigHome() + "/user-dirs.dirs", user_dirs.toUtf8());
        }
        QVERIFY(make_folder.isEmpty() || QDir(sandbox_.Home()).mkpath(make_folder));
        Seen seen;
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            seen = Look(dialog, &*owner_);
            dialog->reject();
        });

        QCOMPARE(Answer(MakeSystemDesktop()->ChoosePage(&*owner_)), kCancelled);
        QCOMPARE(seen.title, "Select a File");
        QCOMPARE(seen.filters, kFilters);
        QCOMPARE(seen.selected_filter, kShownFilters.front());
        QCOMPARE(seen.file_mode, QFileDialog::ExistingFile);
        QCOMPARE(seen.accept_mode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.folder, QDir::cleanPath(sandbox_.Home() + u'/' + start_folder));
        QVERIFY(seen.modal_over_owner);
    }

    void ReturnsChosenPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "site"
                               << "index.html";
        QTest::newRow("case-kept") << "Site"
                                   << "Index.HTML";
        // The widget dialog reads a typed " as the start of a list of names, so none here.
        QTest::newRow("blanks-shell-characters") << "my site"
                                                 << "it's $(x); `y` & #1.htm";
        QTest::newRow("other-kind") << "site"
                                    << "notes.html-ssi";
        // Longer than the 256 characters that an old fixed dialog buffer held.
        QTest::newRow("long/300-characters")
            << QString(100, u'a') + u'/' + QString(100, u'b') + u'/' + QString(50, u'c')
            << QString(40, u'd') + ".html";
    }
    void ReturnsChosenPath() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QVERIFY(QDir(sandbox_.Home()).mkpath(folder));
        const QString path = sandbox_.Home() + u'/' + folder + u'/' + name;
        WriteFile(path, "<html></html>\n");
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            dialog->selectFile(path);
            Accept(dialog);
        });

        QCOMPARE(Answer(MakeSystemDesktop()->ChoosePage(&*owner_)), QFile::encodeName(path));
    }

    // A page named in no valid encoding ("\xff" is no character in UTF-8): the dialog shows
    // it as it reads and hands back the exact bytes of the file picked.
    void ReturnsFileNamedInAnyBytes() {
        const QByteArray path = QFile::encodeName(sandbox_.Home()) + "/bad\xff.html";
        WriteFile(path.toStdString(), "<html></html>\n");
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            dialog->selectFile(QFile::decodeName(path));
            Accept(dialog);
        });
        QCOMPARE(Answer(MakeSystemDesktop()->ChoosePage(&*owner_)), path);
    }

    // What a dialog hands back as text is found again by the file system's bytes, every
    // component of it; where the text reads as no entry or as several, nothing is guessed.
    void FindsTheBytesOfAPathReadAsText_data() {
        QTest::addColumn<QByteArray>("path");    // relative to the home folder
        QTest::addColumn<QByteArray>("answer");  // likewise; "as-read": the text encoded
        QTest::newRow("readable") << QByteArray("site/index.html") << QByteArray("site/index.html");
        QTest::newRow("folder-and-name-not-utf8")
            << QByteArray("d\xe9/bad\xff.html") << QByteArray("d\xe9/bad\xff.html");
        QTest::newRow("utf8-beside-latin1")
            << QByteArray("d\xc3\xa9/bad\xff.html") << QByteArray("d\xc3\xa9/bad\xff.html");
        QTest::newRow("two-names-read-alike")
            << QByteArray("twins/bad\xfe.html") << QByteArray("as-read");
        QTest::newRow("missing") << QByteArray("d\xe9/gone\xff.html") << QByteArray("as-read");
    }
    void FindsTheBytesOfAPathReadAsText() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        const QByteArray home = QFile::encodeName(sandbox_.Home()) + '/';
        for (const char* folder : {"site", "d\xe9", "d\xc3\xa9", "twins"}) {
            QVERIFY(::mkdir((home + folder).constData(), 0755) == 0);
        }
        for (const char* file : {"site/index.html", "d\xe9/bad\xff.html", "d\xc3\xa9/bad\xff.html",
                                 "twins/bad\xfe.html", "twins/bad\xff.html"}) {
            WriteFile((home + file).toStdString(), "x\n");
        }
        const QString as_read = QFile::decodeName(home + path);
        QCOMPARE(FileSystemNameOf(as_read),
                 answer == "as-read" ? QFile::encodeName(as_read) : home + answer);
    }

    // The file-type box shows the names as they are given, without Qt's pattern suffixes.
    void ShowsTheFilterNamesAlone() {
        QStringList shown;
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            if (auto* box = dialog->findChild<QComboBox*>("fileTypeCombo")) {
                for (int i = 0; i < box->count(); ++i) {
                    shown << box->itemText(i);
                }
            }
            dialog->reject();
        });
        QCOMPARE(Answer(MakeSystemDesktop()->ChoosePage(&*owner_)), kCancelled);
        QCOMPARE(shown, kShownFilters);
    }

    // The first entry's patterns take pages whatever the case of their extension, and
    // nothing else, even where they are matched case-sensitively, as the desktop's own
    // dialogs match them.
    void PatternsTakePagesInAnyCase() {
        const QString folder = sandbox_.Home() + "/any-case-pages";
        const QStringList pages = WriteAnyCasePages(folder);
        const QString first = PageChooserSettings().name_filters.constFirst();
        const qsizetype open = first.lastIndexOf(u'(');
        const QStringList patterns =
            first.mid(open + 1, first.size() - open - 2).split(u' ', Qt::SkipEmptyParts);
        for (const QDir::Filters matching :
             {QDir::Filters(QDir::Files | QDir::CaseSensitive), QDir::Filters(QDir::Files)}) {
            QStringList taken = QDir(folder).entryList(patterns, matching);
            taken.sort();
            QCOMPARE(taken, pages);
        }
    }

    // The dialog itself lists, under the first entry, the pages whatever the case of their
    // extension, and nothing else.
    void ListsPagesInAnyCase() {
        const QStringList pages = WriteAnyCasePages(sandbox_.Home() + "/Documents");
        QStringList listed;
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            auto* view = dialog->findChild<QListView*>("listView");
            const auto names = [view] {
                QStringList result;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row) {
                    result << view->model()->index(row, 0, root).data().toString();
                }
                result.sort();
                return result;
            };
            // The listing fills in the background; the comparison below tells if it never
            // came to the expected names.
            static_cast<void>(QTest::qWaitFor([&] { return names() == pages; }, 20000));
            listed = names();
            dialog->reject();
        });
        QCOMPARE(Answer(MakeSystemDesktop()->ChoosePage(&*owner_)), kCancelled);
        QCOMPARE(listed, pages);
    }

    // Neither the last choice nor the filter picked last time carries over to the next click.
    void EveryClickStartsAfresh() {
        QVERIFY(QDir(sandbox_.Home()).mkpath("elsewhere"));
        const QString path = sandbox_.Home() + "/elsewhere/page.txt";
        WriteFile(path, "text\n");
        const auto desktop = MakeSystemDesktop();
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            dialog->selectNameFilter(kFilters.back());
            dialog->selectFile(path);
            Accept(dialog);
        });
        QCOMPARE(Answer(desktop->ChoosePage(&*owner_)), QFile::encodeName(path));

        Seen seen;
        AnswerDialog(&*owner_, [&](QFileDialog* dialog) {
            seen = Look(dialog, &*owner_);
            dialog->reject();
        });
        QCOMPARE(Answer(desktop->ChoosePage(&*owner_)), kCancelled);
        QCOMPARE(seen.folder, QDir(sandbox_.Home()).absolutePath());
        QCOMPARE(seen.selected_filter, kShownFilters.front());
    }

private:
    const testing::DesktopSandbox& sandbox_;
    std::optional<QWidget> owner_;
};

}  // namespace tagsmith

int main(int argc, char* argv[]) {
    const tagsmith::testing::DesktopSandbox sandbox;
    sandbox.ShareSystemMimeTypes();
    QApplication app(argc, argv);
    tagsmith::FileChooserTest test(sandbox);
    return QTest::qExec(&test, argc, argv);
}

#include "file_chooser_test.moc"
