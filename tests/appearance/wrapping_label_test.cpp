// The wrapping label as it is painted, at the status line's and the dialog's design sizes:
// only whole lines, the last one ending in "…" when the text goes on, and left to right in
// either layout direction.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <vector>

#include "ui_font.h"
#include "wrapping_label.h"

using tagsmith::WrappingLabel;

namespace {

constexpr QSize kStatusLine{369, 29};
constexpr QSize kDialogText{302, 69};

bool InkAt(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 160;
}

bool RowHasInk(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x) {
        if (InkAt(image, x, y)) {
            return true;
        }
    }
    return false;
}

// The bands of consecutive rows that hold ink, as first and last row.
std::vector<std::pair<int, int>> InkBands(const QImage& image) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        if (!RowHasInk(image, y)) {
            continue;
        }
        if (bands.empty() || bands.back().second != y - 1) {
            bands.emplace_back(y, y);
        } else {
            bands.back().second = y;
        }
    }
    return bands;
}

// Whether the band ends in dots: the ink of its last few columns stands in the lowest rows
// of the band only, as "…" does, where the last letter of a word rises higher.
bool EndsInDots(const QImage& image, std::pair<int, int> band) {
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = band.first; y <= band.second; ++y) {
            right = InkAt(image, x, y) ? x : right;
        }
    }
    const int dots = QFontMetrics(tagsmith::UiFont()).horizontalAdvance(QStringLiteral("\u2026"));
    int top = band.second;
    for (int x = std::max(0, right - dots / 2); x <= right; ++x) {
        for (int y = band.first; y <= band.second; ++y) {
            top = InkAt(image, x, y) ? std::min(top, y) : top;
        }
    }
    return right >= 0 && band.second - top <= 2;
}

QImage Rendered(QSize size, const QString& text) {
    WrappingLabel label;
    label.setFont(tagsmith::UiFont());
    label.setFixedSize(size);
    label.setText(text);
    return label.grab().toImage();
}

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << QStringLiteral("Paragraph %1 with a gap, a quip and a_name").arg(i);
    }
    return lines.join(QLatin1Char('\n'));
}

const QString kDeepPath = QStringLiteral("/home/someone/sites/") +
                          QStringLiteral("a-rather-long-folder-name/").repeated(8) +
                          QStringLiteral("index.html");

}  // namespace

class WrappingLabelTest : public QObject {
    Q_OBJECT

private slots:
    void drawsOnlyWholeLines_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("dots");
        QTest::newRow("status/one-line")
            << kStatusLine << QStringLiteral("Created PERL File: /srv/site/index.pl") << 1 << false;
        QTest::newRow("status/long-path")
            << kStatusLine << QStringLiteral("File Not Found: ") + kDeepPath << 2 << true;
        QTest::newRow("status/long-words")
            << kStatusLine
            << QStringLiteral("Unable to Open File: ") +
                   QStringLiteral("my page of typography quips ").repeated(6)
            << 2 << true;
        QTest::newRow("dialog/five-paragraphs") << kDialogText << Lines(5) << 5 << false;
        QTest::newRow("dialog/seven-paragraphs") << kDialogText << Lines(7) << 5 << true;
        QTest::newRow("dialog/blank-paragraphs-after")
            << kDialogText << Lines(5) + QStringLiteral("\n\n \n") << 5 << false;
        QTest::newRow("dialog/long-path") << kDialogText
                                          << QStringLiteral("ERROR: Unable to Open File: \n[") +
                                                 kDeepPath.repeated(3) + QStringLiteral("]")
                                          << 5 << true;
    }

    void drawsOnlyWholeLines() {
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, dots);
        const QImage image = Rendered(size, text);
        const auto bands = InkBands(image);
        QCOMPARE(int(bands.size()), lines);
        // A line cut by the lower edge would ink its last row.
        QVERIFY(!RowHasInk(image, image.height() - 1));
        QCOMPARE(EndsInDots(image, bands.back()), dots);
    }

    // Sentences and paths read left to right, as in a left-to-right layout.
    void readsLeftToRightInEitherDirection_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("dialog/question")
            << kDialogText
            << QStringLiteral(
                   "ERROR: Unrecognized file type : \"doc\"\n[/srv/site/notes.doc]\n"
                   "Continue Tagsmithing this file?");
        QTest::newRow("dialog/exists")
            << kDialogText << QStringLiteral("! ERROR: File already exists\n/srv/site/index.pl");
        QTest::newRow("status/created")
            << kStatusLine << QStringLiteral("Created PERL File: /srv/site/index.pl");
    }

    void readsLeftToRightInEitherDirection() {
        QFETCH(QSize, size);
        QFETCH(QString, text);
        const QImage left_to_right = Rendered(size, text);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const QImage right_to_left = Rendered(size, text);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(right_to_left, left_to_right);
    }
};

QTEST_MAIN(WrappingLabelTest)
#include "wrapping_label_test.moc"
