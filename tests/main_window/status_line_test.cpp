// The status line as it is painted: a long name wraps within the label's fixed area, at
// blanks where it can and inside the name where it must.
#include <QLabel>
#include <QTest>

#include <memory>

#include "main_window.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::testing::Control;

namespace {

// Counts the bands of consecutive rows of `image` that hold dark ink.
int InkBands(const QImage& image) {
    int bands = 0;
    bool in_band = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            ink = qGray(image.pixel(x, y)) < 160;
        }
        bands += ink && !in_band ? 1 : 0;
        in_band = ink;
    }
    return bands;
}

}  // namespace

class StatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window_ = std::make_unique<MainWindow>(desktop_);
        window_->Start(std::string());
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // The dialog's text and the status line are one kind of label.
    void bothWindowsShareTheLabel() {
        QVERIFY(Control<>(window_.get(), "lblStatus")->inherits("tagsmith::WrappingLabel"));
    }

    void wrapsALongNameWithinTheLabel() {
        auto* status = Control<QLabel>(window_.get(), "lblStatus");
        // Capitals only, so that no descender joins one line's ink to the next.
        status->setText(QStringLiteral("File Not Found: ") + QStringLiteral("/HOME/SOMEONE/") +
                        QStringLiteral("ABCDEFGHIKLMNOP").repeated(12));
        const QImage image = status->grab().toImage();
        // Both lines of ink: the name goes on below, rather than off the right edge.
        const int bands = InkBands(image);
        QVERIFY2(bands == 2, qPrintable(QString::number(bands)));
    }

private:
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
