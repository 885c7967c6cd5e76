// The bold title as it is painted: it must hold clearly more ink per letter than the same
// text in the regular interface font, or it does not read as bold.
#include <QLabel>
#include <QTest>

#include <memory>

#include "main_window.h"
#include "ui_font.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::Control;

namespace {

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return dark;
}

}  // namespace

class TitleInkTest : public QObject {
    Q_OBJECT

private slots:
    void titleReadsAsBold() {
        tagsmith::testing::TemporaryConfigHome config_home;
        tagsmith::testing::RecordingDesktop desktop;
        MainWindow window(desktop);
        window.Start(std::string());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* title = Control<QLabel>(&window, "Label1");
        QVERIFY(title->font().bold());

        QLabel regular(title->text());
        regular.setFont(tagsmith::UiFont());
        regular.setPalette(title->palette());
        regular.adjustSize();

        const int glyphs = int(title->text().remove(u' ').size());
        const double bold_ink = double(DarkPixels(title->grab().toImage())) / glyphs;
        const double regular_ink = double(DarkPixels(regular.grab().toImage())) / glyphs;
        QVERIFY2(bold_ink >= 1.4 * regular_ink,
                 qPrintable(QStringLiteral("%1 dark pixels a letter bold, %2 regular")
                                .arg(bold_ink)
                                .arg(regular_ink)));
    }
};

QTEST_MAIN(TitleInkTest)
#include "title_ink_test.moc"
