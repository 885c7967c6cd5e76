// "Goto Dir": which folder the file manager is asked to show for a page.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QUrl>

#include "desktop_sandbox.h"
#include "desktop_services.h"

namespace tagsmith {
namespace {

// Stands in for the file manager: keeps the requests instead of opening anything.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Record(const QUrl& url) { urls << url; }
};

}  // namespace

class FolderTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QDesktopServices::setUrlHandler("file", &recorder_, "Record");
        recorder_.urls.clear();
    }
    void cleanup() { QDesktopServices::unsetUrlHandler("file"); }

    void OpensFolderOfPage_data() {
        const QString current = QDir::currentPath() + u'/';
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute/nested") << "/x/y/page.html"
                                         << "/x/y/";
        QTest::newRow("absolute/root") << "/page.html"
                                       << "/";
        QTest::newRow("absolute/blanks-hash-percent") << "/x/my site #1 100%/page.html"
                                                      << "/x/my site #1 100%/";
        QTest::newRow("absolute/dots-in-folder") << "/x/v1.2/page.tar.html"
                                                 << "/x/v1.2/";
        QTest::newRow("bare-name") << "page.html" << current;
        QTest::newRow("bare-name/backslashes") << "C:\\site\\index.html" << current;
        QTest::newRow("relative/folder") << "site/page.html" << current + "site/";
        QTest::newRow("relative/dot") << "./page.html" << current;
        QTest::newRow("relative/parent")
            << "../page.html" << QDir::cleanPath(current + "..") + u'/';
    }
    void OpensFolderOfPage() {
        QFETCH(QString, page);
        QFETCH(QString, folder);
        MakeSystemDesktop()->OpenFolderOf(QFile::encodeName(page));
        QCOMPARE(recorder_.urls.size(), 1);
        QVERIFY(recorder_.urls.front().isLocalFile());
        QCOMPARE(recorder_.urls.front().toLocalFile(), folder);
    }

    void ClicksAreIndependent() {
        const auto desktop = MakeSystemDesktop();
        desktop->OpenFolderOf("/x/y/page.html");
        desktop->OpenFolderOf("/x/y/page.html");
        QCOMPARE(recorder_.urls, QList<QUrl>(2, QUrl::fromLocalFile("/x/y/")));
    }

private:
    UrlRecorder recorder_;
};

}  // namespace tagsmith

int main(int argc, char* argv[]) {
    const tagsmith::testing::DesktopSandbox sandbox;
    QApplication app(argc, argv);
    tagsmith::FolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "folder_test.moc"
