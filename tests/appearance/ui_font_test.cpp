/*
 * Checks the fonts that UiFont and FocusHolderFont hand out: family, point size, weight, and the
 * sizes they have when measured. The checks against Tahoma's reference widths and the label height
 * count pixels, so they skip on a screen that is not at 96 dpi. The family check skips where
 * Tahoma cannot be had.
 */
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "tahoma_widths.h"
#include "ui_font.h"

using tagsmith::testing::kTahomaWidths;

class UiFontTest : public QObject {
    Q_OBJECT

private slots:
    void isTahomaWhereverItCanBeHad() {
        // Either source alone obliges UiFont to give Tahoma, so the test skips only when both are
        // missing.
        if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")) &&
            !QFile::exists(tagsmith::CompatibleFontFiles().constFirst())) {
            QSKIP("neither an installed Tahoma nor the compatible font file");
        }
        const QFont font = tagsmith::UiFont();
        QCOMPARE(font.family(), QStringLiteral("Tahoma"));
        // QFont repeats the name that was asked for, while QFontInfo tells which font was matched,
        // so a substitute shows only here.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
    }

    void isRegular8Point25() {
        const QFont font = tagsmith::UiFont();
        // At 96 dpi this is 8.25 * 96 / 72 = 11 pixels.
        QCOMPARE(font.pointSizeF(), 8.25);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        // The family resolves to itself, not to a substitute.
        QCOMPARE(QFontInfo(font).family(), font.family());
    }

    void hasTahomaWidths_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(kTahomaWidths.size()); ++i) {
            QTest::newRow(kTahomaWidths[i].row) << i;
        }
    }

    void hasTahomaWidths() {
        QFETCH(int, index);
        if (!tagsmith::testing::ScreenIs96Dpi()) {
            QSKIP("the reference widths are those of 96 dpi");
        }
        const auto& sample = kTahomaWidths[index];
        const int width = tagsmith::testing::WidthIn(tagsmith::UiFont(), sample);
        // The tolerance is a share of the reference width, so a longer sample may be off by more
        // pixels.
        QVERIFY2(qAbs(width - sample.pixels) <= sample.pixels * tagsmith::testing::kWidthTolerance,
                 qPrintable(QStringLiteral("%1 px, Tahoma %2 px").arg(width).arg(sample.pixels)));
    }

    void lineFitsTheOneLineLabels() {
        if (!tagsmith::testing::ScreenIs96Dpi()) {
            QSKIP("the label height is that of 96 dpi");
        }
        QVERIFY(QFontMetrics(tagsmith::UiFont()).height() <= tagsmith::testing::kLabelLineHeight);
    }

    void focusHolderFontIsTiny() {
        const QFont font = tagsmith::FocusHolderFont();
        // At 96 dpi 2.25 points are 3 pixels, which the limit of 4 below leaves room for.
        QCOMPARE(font.pointSizeF(), 2.25);
        QCOMPARE(font.weight(), QFont::Normal);
        // It must really render that small, not at the nearest bitmap strike.
        QVERIFY2(QFontInfo(font).pixelSize() <= 4,
                 qPrintable(QString::number(QFontInfo(font).pixelSize())));
    }

    void isTheSameFontOnEveryCall() { QCOMPARE(tagsmith::UiFont(), tagsmith::UiFont()); }
};

QTEST_MAIN(UiFontTest)
#include "ui_font_test.moc"
