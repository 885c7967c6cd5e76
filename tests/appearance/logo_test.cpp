/*
 * Checks the drawn logo by its pixels: colours, layout and symmetry over a range of sizes, then
 * the icon and the pixmap built for display. The colour predicates sort pixels into black, blue
 * and white, and CountInColumns applies one of them to a vertical band, so the layout is tested
 * without a reference picture. Qt Test runs a slot once for each row its _data partner adds, and
 * QFETCH reads that row's values by column name, so the names and types must agree in both.
 */
#include <QSet>
#include <QTest>

#include "logo.h"

using tagsmith::DrawLogo;

namespace {

// The palette may hold a few dozen colours at most.
constexpr int kMaxColours = 31;

bool IsBlueBlackWhiteBlend(QRgb colour) {
    // Every mix of white, blue and black has equal red and green and at least as much blue.
    return qRed(colour) == qGreen(colour) && qBlue(colour) >= qRed(colour);
}

// Black and blue both need red and green below 64 and differ only in blue: below 64 or above 192.
// An edge blend such as (40, 40, 120) counts as neither.
bool IsBlack(QRgb c) {
    return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64;
}
bool IsBlue(QRgb c) {
    return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) > 192;
}
bool IsWhite(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// Counts the pixels of the columns [from, to) that satisfy `test`.
template <typename Test>
int CountInColumns(const QImage& image, int from, int to, Test test) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = from; x < to; ++x) {
            count += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

class LogoTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAFewColoursOfWhiteBlueAndBlack_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 49, 64, 128, 256}) {
            QTest::addRow("%dpx", size) << size;
        }
    }

    void drawsAFewColoursOfWhiteBlueAndBlack() {
        QFETCH(int, size);
        const QImage logo = DrawLogo(size);
        QCOMPARE(logo.size(), QSize(size, size));
        // An 8-bit depth makes the next check meaningful: colorCount() is 0 for a 32-bit image,
        // which would pass any upper limit.
        QCOMPARE(logo.depth(), 8);
        QVERIFY(logo.colorCount() <= kMaxColours);
        QSet<QRgb> used;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                used.insert(logo.pixel(x, y));
            }
        }
        QVERIFY2(used.size() <= kMaxColours, qPrintable(QString::number(used.size())));
        for (const QRgb colour : used) {
            QVERIFY2(IsBlueBlackWhiteBlend(colour), qPrintable(QString::number(colour, 16)));
        }
    }

    void drawsTheDefaultSizeOf49() { QCOMPARE(DrawLogo().size(), QSize(49, 49)); }

    // A black "T" between blue angle brackets on white, mirror-symmetric, at every size.
    void keepsItsMark_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 49, 256}) {
            QTest::addRow("%dpx", size) << size;
        }
    }

    void keepsItsMark() {
        QFETCH(int, size);
        const QImage logo = DrawLogo(size);
        // Integer division leaves the remainder to the middle band: size 16 gives columns 0-4,
        // 5-10 and 11-15.
        const int third = size / 3;
        const int pixels = size * size;

        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)}) {
            QVERIFY(IsWhite(logo.pixel(corner)));
        }
        QVERIFY(CountInColumns(logo, 0, size, IsWhite) > pixels / 2);
        QVERIFY(CountInColumns(logo, 0, third, IsBlue) > 0);
        QVERIFY(CountInColumns(logo, size - third, size, IsBlue) > 0);
        QVERIFY(CountInColumns(logo, third, size - third, IsBlack) > 0);
        QCOMPARE(CountInColumns(logo, 0, third, IsBlack), 0);
        QCOMPARE(CountInColumns(logo, size - third, size, IsBlack), 0);

        const QImage mirror = logo.mirrored(true, false);
        int same = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                same += logo.pixel(x, y) == mirror.pixel(x, y) ? 1 : 0;
            }
        }
        // Mismatches come in mirrored pairs. At size 16 at least 243 of 256 pixels must match, so
        // at most six pairs may differ.
        QVERIFY2(same >= pixels * 95 / 100, qPrintable(QString::number(same)));
    }

    void drawsNothingForNoSize_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
    }

    void drawsNothingForNoSize() {
        QFETCH(int, size);
        // A size of zero or less must give a null image, not a failure.
        QVERIFY(DrawLogo(size).isNull());
    }

    void iconOffersTheDesktopSizesAndItsOwn() {
        const QIcon icon = tagsmith::LogoIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : {16, 22, 24, 32, 48, 49, 64}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        }
        // Nothing larger: each size is sent to the display server when the window appears.
        for (const QSize& size : sizes) {
            QVERIFY2(size.width() <= 64, qPrintable(QString::number(size.width())));
        }
        // DrawLogo returns an 8-bit image, and QImage comparison takes the format into account, so
        // both sides are converted to one format first.
        QCOMPARE(icon.pixmap(QSize(49, 49)).toImage().convertToFormat(QImage::Format_RGB32),
                 DrawLogo(49).convertToFormat(QImage::Format_RGB32));
    }

    void pixmapKeepsItsSizeAtEveryPixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("device_pixels");
        QTest::newRow("1x") << 1.0 << 49;
        // 49 x 1.5 is 73.5, rounded up to 74 device pixels; 74 / 1.5 is about 49.3, which toSize()
        // rounds back to 49.
        QTest::newRow("1.5x") << 1.5 << 74;
        QTest::newRow("2x") << 2.0 << 98;
        // A ratio of zero is expected to behave like 1.
        QTest::newRow("no ratio") << 0.0 << 49;
    }

    void pixmapKeepsItsSizeAtEveryPixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(int, device_pixels);
        const QPixmap pixmap = tagsmith::LogoPixmap(ratio);
        QCOMPARE(pixmap.size(), QSize(device_pixels, device_pixels));
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(49, 49));
    }
};

// Supplies the application object that must exist before a QPixmap is made.
QTEST_MAIN(LogoTest)
#include "logo_test.moc"
