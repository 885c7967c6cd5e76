#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "qt_files.h"
#include "tahoma_widths.h"
#include "temp_folder.h"
#include "ui_font.h"

using tagsmith::ChooseUiFamily;
using tagsmith::testing::PathIn;
using tagsmith::testing::TempFolder;
using tagsmith::testing::WriteFile;

// Runs in a process of its own: Tahoma must not have been loaded before the fallback rows.
class UiFontFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
            QSKIP("this system has Tahoma installed, so it never falls back");
        }
        WriteFile(PathIn(dir_, QStringLiteral("tahoma.ttf")), "this is text, not a font\n");
    }

    void fallsBackToASansOfTahomasMetrics_data() {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("no files") << QStringList();
        QTest::newRow("missing file") << QStringList{PathIn(dir_, QStringLiteral("none.ttf"))};
        QTest::newRow("not a font") << QStringList{PathIn(dir_, QStringLiteral("tahoma.ttf"))};
    }

    void fallsBackToASansOfTahomasMetrics() {
        QFETCH(QStringList, files);
        const QString family = ChooseUiFamily(files);
        QVERIFY(family != QStringLiteral("Tahoma"));  // a close sans, as no file gave Tahoma
        QVERIFY(QFontDatabase::hasFamily(family));
        if (!tagsmith::testing::ScreenIs96Dpi()) {
            return;
        }
        QFont font(family);
        font.setPointSizeF(8.25);
        for (const auto& sample : tagsmith::testing::kTahomaWidths) {
            const int width = tagsmith::testing::WidthIn(font, sample);
            QVERIFY2(
                qAbs(width - sample.pixels) <= sample.pixels * tagsmith::testing::kWidthTolerance,
                qPrintable(QStringLiteral("%1: %2 px in %3, Tahoma %4 px")
                               .arg(QString::fromLatin1(sample.row))
                               .arg(width)
                               .arg(family)
                               .arg(sample.pixels)));
        }
        QVERIFY(QFontMetrics(font).height() <= tagsmith::testing::kLabelLineHeight);
    }

    // Last: once loaded, Tahoma stays in the program's font database.
    void loadsTahomaFromACompatibleFileInAnyFolder() {
        const QString original = tagsmith::CompatibleFontFiles().constFirst();
        if (!QFile::exists(original)) {
            QSKIP("the compatible font file is not installed");
        }
        const QString copy = PathIn(dir_, QStringLiteral("copied.ttf"));
        QVERIFY(QFile::copy(original, copy));
        // Tahoma comes from the copy: the font database has none before.
        QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Tahoma")));
        QCOMPARE(ChooseUiFamily({PathIn(dir_, QStringLiteral("tahoma.ttf")), copy}),
                 QStringLiteral("Tahoma"));
        // And then from the font database, with no file to load.
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Tahoma")));
        QCOMPARE(ChooseUiFamily({}), QStringLiteral("Tahoma"));
    }

private:
    TempFolder dir_;
};

QTEST_MAIN(UiFontFallbackTest)
#include "ui_font_fallback_test.moc"
