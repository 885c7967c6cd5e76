// The bold title's label as it is painted, at the scale this program runs at: it reads as
// bold in the stand-in face, its stems hold no light stripe, and a face with a true bold is
// drawn as that face draws it, counters open.
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "double_struck_label.h"
#include "ui_font.h"

using tagsmith::DoubleStruckLabel;

namespace {

const QString kTitle = QStringLiteral("Convert your HTML pages to PERL Page Paint Script");

int Darkness(const QImage& image, int x, int y) {
    return 255 - qGray(image.pixel(x, y));
}

double Ink(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += Darkness(image, x, y) / 255.0;
        }
    }
    return ink;
}

// Grey pixels clearly lighter than both their dark left and right neighbours: the stripe
// that two strokes too far apart leave inside a stem (a counter between stems is white).
int Stripes(const QImage& image) {
    int stripes = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            const int left = Darkness(image, x - 1, y);
            const int right = Darkness(image, x + 1, y);
            const int here = Darkness(image, x, y);
            stripes +=
                left > 200 && right > 200 && here > 60 && here < std::min(left, right) - 40 ? 1 : 0;
        }
    }
    return stripes;
}

template <typename Label>
QImage Rendered(const QFont& font) {
    Label label;
    label.setText(kTitle);
    label.setFont(font);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.resize(label.sizeHint());
    return label.grab().toImage();
}

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

class DoubleStruckTest : public QObject {
    Q_OBJECT

private slots:
    void readsAsBoldWithoutStripes() {
        const QFont bold = Bold(tagsmith::UiFont());
        const QImage title = Rendered<DoubleStruckLabel>(bold);
        const QImage regular = Rendered<QLabel>(tagsmith::UiFont());
        QVERIFY2(Ink(title) >= 1.2 * Ink(regular),
                 qPrintable(QStringLiteral("%1 ink bold, %2 regular in %3 at %4x")
                                .arg(Ink(title))
                                .arg(Ink(regular))
                                .arg(bold.family())
                                .arg(title.devicePixelRatio())));
        // Strokes too far apart stripe nearly every stem: hundreds of pixels in the title.
        const int once = Stripes(Rendered<QLabel>(bold));
        const int letters = int(QString(kTitle).remove(u' ').size());
        QVERIFY2(
            Stripes(title) <= once + letters / 2,
            qPrintable(QStringLiteral("%1 stripes, %2 struck once").arg(Stripes(title)).arg(once)));
    }

    // A true bold face already reads as bold; struck twice, it fills its counters.
    void drawsATrueBoldOnce_data() {
        QTest::addColumn<QString>("family");
        for (const char* family : {"DejaVu Sans", "DejaVu Sans Condensed"}) {
            QTest::newRow(family) << QString::fromLatin1(family);
        }
    }

    void drawsATrueBoldOnce() {
        QFETCH(QString, family);
        if (!QFontDatabase::hasFamily(family)) {
            QSKIP("this face is not installed");
        }
        QFont font = tagsmith::UiFont();
        font.setFamily(family);
        const QImage once = Rendered<QLabel>(Bold(font));
        const QImage title = Rendered<DoubleStruckLabel>(Bold(font));
        // The label keeps one pixel of room for a second stroke at its right.
        QCOMPARE(title.copy(QRect(QPoint(0, 0), once.size())), once);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", TAGSMITH_TEST_SCALE);
    const QApplication app(argc, argv);
    DoubleStruckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "double_struck_test.moc"
