// Every text of both windows as it is painted under a dark desktop palette: it must stand
// out from what lies beneath it at least as well as under the light palette.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "main_window.h"
#include "message_dialog.h"
#include "tagsmith/conversion_state.h"
#include "text_contrast.h"
#include "window_test_support.h"

using tagsmith::MainWindow;
using tagsmith::StatusColor;
using tagsmith::testing::Control;
using tagsmith::testing::TextContrast;

namespace {

// The palette that a dark theme gives every window of the desktop, from Adwaita's colours.
QPalette DarkDesktopPalette() {
    // This constructor takes the button and the window colour and works out the remaining roles
    // from them. The calls below then replace the roles whose derived shade is not wanted.
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    // setColor without a group writes the active, inactive and disabled groups alike, so the two
    // disabled greys must be set after the lines above or they would be overwritten with 238, 238,
    // 236.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(145, 145, 144));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(145, 145, 144));
    return dark;
}

// The windows with a text in every control, as the user sees them after a conversion.
struct Scene {
    // Members are built in this order and destroyed in reverse: the window needs the desktop, and
    // the dialog needs both the state and the window.
    tagsmith::testing::RecordingDesktop desktop;
    MainWindow window{desktop};
    tagsmith::ConversionState state;
    tagsmith::MessageDialog dialog{state, &window};

    explicit Scene(StatusColor status) {
        window.Start(std::string());
        tagsmith::testing::WindowFrontEndOn on(&window);
        on.controls.path->setText(QStringLiteral("/srv/site/index.html"));
        on.front_end.SetStatus("Created PERL File: /srv/site/index.pl", status);
        // No conversion runs here, so these two buttons are enabled by hand. The View Perl button
        // is left alone, because its row measures a disabled caption.
        on.controls.view_html->setEnabled(true);
        on.controls.goto_dir->setEnabled(true);
        dialog.SetText(QStringLiteral("! ERROR: File already exists\r\n/srv/site/index.pl"));
        dialog.SetMode(tagsmith::DialogMode::Confirm);
        // show() returns at once, unlike a modal exec(), so the constructor can finish and Shown()
        // can do the waiting.
        dialog.show();
    }

    // False when either window fails to appear before Qt's timeout; the dialog is not waited for
    // once the window has failed.
    bool Shown() {
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowExposed(&dialog);
    }

    // Grabs from the top-level window, not from the control, so that the picture includes what is
    // painted beneath a transparent label. The control's geometry is relative to its parent, so it
    // must be a direct child of that window.
    QImage Area(const QString& control) {
        // The underscore decides: "cmd_1" is looked up in the dialog, "cmdClose" in the main
        // window.
        QWidget* top =
            control.startsWith(QLatin1String("cmd_")) || control == QLatin1String("lblDialogTxt")
                ? static_cast<QWidget*>(&dialog)
                : &window;
        const QWidget* found = Control<>(top, control.toUtf8().constData());
        return top->grab(found->geometry()).toImage();
    }
};

// The palette is set before the scene is built and stays set on return. A scene that never appears
// yields 0.0, which fails the caller's checks.
double ContrastUnder(const QPalette& desktop, const QString& control, StatusColor status) {
    QApplication::setPalette(desktop);
    Scene scene(status);
    return scene.Shown() ? TextContrast(scene.Area(control)) : 0.0;
}

}  // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { light_ = QApplication::palette(); }
    // Runs after a failed row too, so the dark palette does not leak into the next one.
    void cleanup() { QApplication::setPalette(light_); }

    void textsStayReadable_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<StatusColor>("status");
        for (const char* control : {"Label1", "Label2", "Label4", "Label3", "Label5", "Label6",
                                    "lblAbout", "txtPath", "cmdBrowse", "cmdGotoDir", "cmdViewHtml",
                                    "cmdClose", "lblDialogTxt", "cmd_1", "cmd_2"}) {
            QTest::newRow(control) << QString::fromLatin1(control) << StatusColor::Blue;
        }
        // Disabled until a script exists.
        QTest::newRow("cmdViewPerl/disabled") << "cmdViewPerl" << StatusColor::Blue;
        QTest::newRow("lblStatus/blue") << "lblStatus" << StatusColor::Blue;
        QTest::newRow("lblStatus/red") << "lblStatus" << StatusColor::Red;
    }

    void textsStayReadable() {
        QFETCH(QString, control);
        QFETCH(StatusColor, status);
        const double light = ContrastUnder(light_, control, status);
        const double dark = ContrastUnder(DarkDesktopPalette(), control, status);
        // Checks the palette left by the second call: its window grey of 53 is below 64. Without
        // this, two light pictures could be compared and pass.
        QVERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 64,
                 "the desktop's palette is dark");
        // A floor for the reference itself: if the light contrast were 0, any dark value would
        // satisfy the next check.
        QVERIFY2(light > 1.5, qPrintable(QStringLiteral("%1:1 in the light palette").arg(light)));
        // Five percent of tolerance: a light contrast of 10 asks for at least 9.5 in the dark.
        QVERIFY2(dark >= light * 0.95, qPrintable(QStringLiteral("%1:1 dark, %2:1 light")
                                                      .arg(dark, 0, 'f', 2)
                                                      .arg(light, 0, 'f', 2)));
    }

private:
    QPalette light_;
};

QTEST_MAIN(DarkThemeTest)
#include "dark_theme_test.moc"
