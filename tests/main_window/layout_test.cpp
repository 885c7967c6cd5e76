// The main window as designed: its controls checked against the design as data, the fit of
// the labels that size themselves and of the buttons' captions in the interface font, and the
// keyboard roles. Built a second time to run where the fonts are those of a fresh install
// without recommended packages.
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

#include "main_window.h"
#include "ui_font.h"
#include "window_test_support.h"
#ifdef TAGSMITH_FRESH_INSTALL_FONTS
#include "fresh_install_fonts.h"
#endif

using tagsmith::MainWindow;
using tagsmith::testing::Control;

namespace {

// Converts a place in twips, 15 to a pixel, to whole pixels. Adding 7 before the integer division
// rounds to the nearest pixel for values of zero and up: 320 is 21.33 pixels and (320 + 7) / 15
// gives 21, while 2680 is 178.67 and gives 179. Each of the four numbers is rounded on its own, so
// the right and bottom edges follow from the rounded size, not from the twips of the edge.
QRect Twips(int left, int top, int width, int height) {
    auto px = [](int twips) { return (twips + 7) / 15; };
    return QRect(px(left), px(top), px(width), px(height));
}

// Where the text of a one-line label is inked, in window coordinates.
QRect InkOf(const QLabel* label) {
    // The font is read from the label itself, so the result follows whatever face, weight and size
    // the label really got.
    const QFontMetrics metrics(label->font());
    const QRect contents = label->contentsRect();
    // The line is centred vertically in the contents and the ascent leads down from its top to the
    // baseline. With contents 17 high from 0, a line height of 15 and an ascent of 12, the
    // baseline is at (17 - 15) / 2 + 12 = 13.
    const int baseline =
        contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
    // tightBoundingRect measures from the baseline, with negative y above it, and leaves out
    // blanks at the ends of the text, which have no ink. Adding the label's own position yields
    // window coordinates only because the labels are direct children of the window, which Design
    // checks. The text is taken to start at the label's left edge.
    return metrics.tightBoundingRect(label->text()).translated(label->x(), label->y() + baseline);
}

// The labels whose size follows from their text. Design picks out the same seven by name, as those
// that start with "Label" plus lblAbout, so a new self-sizing label has to satisfy both.
const char* const kSelfSizingLabels[] = {"Label1", "Label2", "Label4",  "Label3",
                                         "Label5", "Label6", "lblAbout"};

}  // namespace

// Checks a newly built window against tables of data. Each _data slot supplies the rows for the
// slot of the same name, and init and cleanup give each row a window of its own, so a test may
// move the focus, enable buttons or cut connections without affecting the next. The geometry and
// font tests read the window without showing it; the keyboard tests show and activate it first,
// because key presses are sent to the focused widget.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. In the build for a fresh install's fonts, a skip here skips the
    // whole class, so measurements against other fonts are not reported as results.
    void initTestCase() {
#ifdef TAGSMITH_FRESH_INSTALL_FONTS
        if (!tagsmith::testing::FreshInstallFontsShown()) {
            QSKIP(qPrintable(QStringLiteral("no fresh install's fonts: ") +
                             tagsmith::testing::FreshInstallFontsFailure()));
        }
        // The fit tests depend on the face that was found, so its name goes into the log beside
        // their results.
        qInfo() << "interface face:" << tagsmith::UiFont().family();
#endif
    }

    // Qt Test calls this before each test function and before each data row. The window is built
    // but not shown.
    void init() {
        window_ = std::make_unique<MainWindow>(desktop_);
    }
    // The window goes before the next one is built, so two main windows never exist side by side
    // in this test.
    void cleanup() {
        window_.reset();
    }

    void Window() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Tagsmith v1.0.0"));
        // Equal minimum, maximum and current sizes are what make the window one of fixed size.
        QCOMPARE(window_->size(), QSize(501, 233));
        QCOMPARE(window_->minimumSize(), QSize(501, 233));
        QCOMPARE(window_->maximumSize(), QSize(501, 233));
        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // A maximize button would serve no purpose on a window whose maximum size is its only
        // size.
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!window_->windowIcon().isNull());
        QCOMPARE(window_->backgroundRole(), QPalette::Window);
        QVERIFY(window_->acceptDrops());
    }

    // One row per control. A place is given in twips where Twips is called and directly in pixels
    // for the three lines. For self-sizing labels only the top left corner of the place is
    // compared, so the width and height in their rows are not checked.
    void Design_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        // One word stands for the whole expected font; Design turns it into a family, a size and
        // the bold and underline settings. Rows with "none" have no font check.
        QTest::addColumn<QString>("font");  // regular, bold, underlined, focus or none
        QTest::addColumn<bool>("drop_target");

        // An empty string here also matches a control that has no text or tooltip at all, since
        // QString compares null and empty as equal.
        auto row = [](const char* name, const char* kind, QRect place, const char* text,
                      const char* tooltip, const char* font, bool drop) {
            QTest::newRow(name) << QString(name) << QString(kind) << place << QString(text)
                                << QString(tooltip) << QString(font) << drop;
        };
        row("Shape1", "QFrame", Twips(15, 0, 7485, 980), "", "", "none", false);
        row("Label1", "tagsmith::DoubleStruckLabel", Twips(360, 135, 4335, 195),
            "Convert your HTML pages to PERL Page Paint Script", "", "bold", false);
        row("Label2", "QLabel", Twips(720, 375, 5160, 195),
            "Tagsmith doesnot alter your HTML file, it instead creats a fresh PERL file", "",
            "regular", false);
        row("Label4", "QLabel", Twips(675, 540, 2895, 195),
            " in the same directory as your HTML file.", "", "regular", false);
        row("Image1", "QLabel", Twips(6630, 105, 735, 735), "", "", "none", false);
        row("Line1", "QFrame", QRect(3, 63, 496, 1), "", "", "none", false);
        row("Label3", "QLabel", Twips(360, 1320, 6810, 195),
            "Type the path to your HTML file or Drag n' Drop it on the Tagsmith.  Click Browse "
            "button get to ",
            "", "regular", false);
        row("Label5", "QLabel", Twips(360, 1500, 6750, 195),
            "your file visually if you don't remember the path to it", "", "regular", false);
        row("Label6", "QLabel", Twips(360, 1965, 1065, 195), "Path to HTML: ", "", "regular",
            false);
        row("txtPath", "tagsmith::PlainKeyLineEdit", Twips(1440, 1920, 4455, 320), "",
            " Enter path to HTML file here ", "regular", true);
        row("cmdBrowse", "QPushButton", Twips(6000, 1920, 1095, 320), "&Browse",
            " Helps you reach you your HTML file visually ", "regular", true);
        row("lblStatus", "tagsmith::WrappingLabel", Twips(1440, 2235, 5535, 435), "", "", "regular",
            false);
        // Line3 and Line2 lie on neighbouring pixel rows, 184 and 185. Colours expects the upper
        // one dark and the lower one light, which together form an engraved line.
        row("Line3", "QFrame", QRect(3, 184, 495, 1), "", "", "none", false);
        row("Line2", "QFrame", QRect(3, 185, 495, 1), "", "", "none", false);
        row("lblAbout", "QLabel", Twips(440, 3020, 1620, 195), "About Tagsmith v1.0.0", "",
            "underlined", false);
        row("cmdGotoDir", "QPushButton", Twips(2680, 3000, 1095, 320), "&Goto Dir",
            " Open the folder of your HTML file ", "regular", true);
        row("cmdViewHtml", "QPushButton", Twips(3800, 3000, 1095, 320), "View &Html",
            " View original HTML source ", "regular", true);
        row("cmdViewPerl", "QPushButton", Twips(4900, 3000, 1095, 320), "View &Perl",
            " View generated PERL source ", "regular", true);
        row("cmdClose", "QPushButton", Twips(6000, 3000, 1095, 320), "&Close", "", "regular", true);
        row("Text1", "tagsmith::PlainKeyLineEdit", Twips(3120, 3120, 345, 60), "", "", "focus",
            false);
    }

    void Design() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        QFETCH(QString, font);
        QFETCH(bool, drop_target);

        // The lookup is checked first, because everything after it dereferences the control.
        QWidget* control = Control<>(window_.get(), name.toUtf8().constData());
        QVERIFY(control != nullptr);
        // Being a direct child makes pos() and geometry() window coordinates, on which InkOf and
        // the overlap test rely.
        QCOMPARE(control->parentWidget(), window_.get());
        // The class name must match exactly: a plain QLabel in place of a tagsmith::WrappingLabel
        // fails here, though a qobject_cast to QLabel would accept both.
        QCOMPARE(QString(control->metaObject()->className()), kind);
        // The window starts with the viewer and folder buttons disabled until a conversion.
        const bool viewer = name == "cmdGotoDir" || name == "cmdViewHtml" || name == "cmdViewPerl";
        QCOMPARE(control->isEnabled(), !viewer);
        // isHidden() instead of isVisible(): in a window that has not been shown no child is
        // visible, but a child is hidden only if it was told to be.
        QVERIFY(!control->isHidden());
        QCOMPARE(control->toolTip(), tooltip);
        QCOMPARE(control->acceptDrops(), drop_target);

        const bool sizes_to_text = name.startsWith("Label") || name == "lblAbout";
        if (sizes_to_text) {
            // Width and height depend on the font that the machine offers, so they are left to
            // SelfSizingLabelsFit.
            QCOMPARE(control->pos(), place.topLeft());
        } else {
            QCOMPARE(control->geometry(), place);
        }

        // A control of none of the three kinds, such as a line or the band, leaves this null,
        // which equals the empty text in its row.
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            shown = label->text();
            if (name != "Image1") {
                // QLabel's default format guesses whether a text is rich text. Plain text keeps
                // markup characters, for instance in a path shown in lblStatus, from being
                // interpreted. Image1 holds a picture and is exempt.
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            shown = button->text();
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            shown = box->text();
        }
        QCOMPARE(shown, text);

        if (font == "none") {
            return;
        }
        // Text1 has a font of its own; the other rows that come this far share the interface font.
        // Family and size are compared apart from weight and underline, because Label1 and
        // lblAbout differ from UiFont() in just those.
        const QFont expected = font == "focus" ? tagsmith::FocusHolderFont() : tagsmith::UiFont();
        QCOMPARE(control->font().family(), expected.family());
        QCOMPARE(control->font().pointSizeF(), expected.pointSizeF());
        QCOMPARE(control->font().bold(), font == "bold");
        QCOMPARE(control->font().underline(), font == "underlined");
        QCOMPARE(control->font().italic(), false);
    }

    // The fill of the band and the lines is their Window role; lblAbout is checked by its text
    // colour instead.
    void Colours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Shape1/fill") << "Shape1" << QPalette::Window << QColor(255, 255, 255);
        QTest::newRow("Line1/dark") << "Line1" << QPalette::Window << QColor(128, 128, 128);
        QTest::newRow("Line3/dark") << "Line3" << QPalette::Window << QColor(128, 128, 128);
        QTest::newRow("Line2/light") << "Line2" << QPalette::Window << QColor(224, 224, 224);
        QTest::newRow("lblAbout/text") << "lblAbout" << QPalette::WindowText << QColor(0, 0, 255);
    }

    void Colours() {
        QFETCH(QString, name);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, colour);
        QWidget* control = Control<>(window_.get(), name.toUtf8().constData());
        QCOMPARE(control->palette().color(role), colour);
        if (role == QPalette::Window) {
            // A child widget paints its Window colour only when it fills its own background, so
            // the right palette alone would still leave the band or line unseen.
            QVERIFY(control->autoFillBackground());
        }
    }

    void LabelsAreTransparent() {
        // findChildren searches by class here, so subclasses of QLabel are included. A label that
        // filled its background would cut a rectangle out of the white band or out of a neighbour
        // that it overlaps.
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            QVERIFY2(!label->autoFillBackground(), qPrintable(label->objectName()));
        }
    }

    void ImageShowsTheLogoAtItsOwnSize() {
        auto* image = Control<QLabel>(window_.get(), "Image1");
        // The design's box is 735 twips, (735 + 7) / 15 = 49 pixels, so a 49 x 49 picture fills it
        // without scaling.
        QCOMPARE(image->pixmap().size(), QSize(49, 49));
    }

    // The header band lies beneath everything; Text1 beneath the button that hides it.
    void StackingOrder() {
        // Qt keeps sibling widgets in stacking order, the lowest first, so index 0 means that the
        // band is under all the others.
        const QList<QWidget*> controls =
            window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QWidget* band = Control<>(window_.get(), "Shape1");
        QCOMPARE(controls.indexOf(band), 0);
        QWidget* holder = Control<>(window_.get(), "Text1");
        QWidget* button = Control<>(window_.get(), "cmdGotoDir");
        // In pixels Text1 is 23 x 4 at (208, 208) and cmdGotoDir 73 x 21 at (179, 200), so the
        // button covers it on all sides. Moving either one can bring the focus holder into view.
        QVERIFY(button->geometry().contains(holder->geometry()));
        const QRect hidden = holder->geometry();
        for (QPoint corner : {hidden.topLeft(), hidden.topRight(), hidden.bottomLeft(),
                              hidden.bottomRight(), hidden.center()}) {
            // childAt returns the topmost child at a point. Were Text1 stacked above the button,
            // its geometry would still lie inside but this would return Text1. QRect's corners are
            // pixels inside the rectangle, so all five points belong to the holder.
            QCOMPARE(window_->childAt(corner), button);
        }
    }

    // Each label that sizes itself keeps inside the window, clear of the other controls,
    // and its text clear of the text of every other label, in the font that it got.
    void SelfSizingLabelsFit_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : kSelfSizingLabels) {
            QTest::newRow(name) << QString(name);
        }
    }

    void SelfSizingLabelsFit() {
        QFETCH(QString, name);
        auto* label = Control<QLabel>(window_.get(), name.toUtf8().constData());
        const QFontMetrics metrics(label->font());
        // The advance includes leading and trailing blanks, which the ink leaves out, so this asks
        // for room for the whole string.
        QVERIFY(label->width() >= metrics.horizontalAdvance(label->text()));
        QVERIFY(label->height() >= metrics.height());
        QVERIFY2(window_->rect().contains(label->geometry()),
                 qPrintable(QString("%1 at %2,%3 %4x%5")
                                .arg(name)
                                .arg(label->x())
                                .arg(label->y())
                                .arg(label->width())
                                .arg(label->height())));
        // A transparent label may reach under its neighbour by a trailing blank; its text
        // may not, nor may it touch the text of another label.
        const QRect ink = InkOf(label);
        for (QWidget* other :
             window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The band lies behind the labels at the top by design, so overlapping it is no
            // collision.
            if (other == label || other->objectName() == "Shape1") {
                continue;
            }
            auto* other_label = qobject_cast<QLabel*>(other);
            // Labels with text count by their ink. lblStatus counts by its whole box, since a
            // later status can fill both of its lines, and Image1 has no text and counts by its
            // box as well.
            const bool text_label =
                other_label && !other_label->text().isEmpty() && other->objectName() != "lblStatus";
            const QRect occupied = text_label ? InkOf(other_label) : other->geometry();
            // Rectangles intersect only when they share a pixel, so ink that ends right beside a
            // neighbour still passes.
            QVERIFY2(!ink.intersects(occupied),
                     qPrintable(name + " overlaps " + other->objectName()));
        }
    }

    // Each caption stands inside the room that the style leaves in its button.
    void ButtonCaptionsFit_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"cmdBrowse", "cmdGotoDir", "cmdViewHtml", "cmdViewPerl", "cmdClose"}) {
            QTest::newRow(name) << QString(name);
        }
    }

    void ButtonCaptionsFit() {
        QFETCH(QString, name);
        auto* button = Control<QPushButton>(window_.get(), name.toUtf8().constData());
        QStyleOptionButton option;
        // initFrom copies the button's state, rectangle and font metrics but not its caption,
        // which is therefore set separately.
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // TextShowMnemonic measures "&Browse" as it is drawn, with the ampersand turned into an
        // underline and taking no width.
        const QSize needed =
            QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 needs %2 x %3 in %4, has %5 x %6")
                                .arg(button->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(button->font().family())
                                .arg(room.width())
                                .arg(room.height())));
    }

    // The status is set to a text far too long for two lines, with a run of 200 letters that has
    // no blank to break at. The box must neither grow nor move, as it sits directly above the two
    // lines.
    void StatusLineIsTwoFixedWrappingLines() {
        auto* status = Control<QLabel>(window_.get(), "lblStatus");
        QVERIFY(status->wordWrap());
        QVERIFY(status->alignment().testFlag(Qt::AlignTop));
        const QRect before = status->geometry();
        tagsmith::testing::WindowFrontEndOn(window_.get())
            .front_end.SetStatus(
                "Created PERL File: " + std::string(40, 'x') + "/" + std::string(200, 'y') + ".pl",
                tagsmith::StatusColor::Blue);
        QCOMPARE(status->geometry(), before);
        // The box is 435 twips, 29 pixels, high and two pixels of tolerance are allowed: a line
        // spacing of 15 needs 30 and passes, 16 needs 32 and fails.
        QVERIFY(QFontMetrics(status->font()).lineSpacing() * 2 <= status->height() + 2);
    }

    // Tab walks the buttons in order and comes back to the path box; the focus holder is
    // passed by, though a handler can still give it the focus.
    void TabOrder() {
        window_->show();
        window_->activateWindow();
        // Without an active window QApplication::focusWidget() can be null, and the loop below
        // dereferences it.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Tab skips disabled widgets, so the three viewer buttons would be missing from the walk.
        EnableViewerButtons();
        auto* path = Control<>(window_.get(), "txtPath");
        path->setFocus();
        QStringList visited;
        // Each pass notes the focus before pressing Tab. There are six stops, so the seventh entry
        // shows the walk returning to txtPath.
        for (int i = 0; i < 7; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, QStringList({"txtPath", "cmdBrowse", "cmdGotoDir", "cmdViewHtml",
                                       "cmdViewPerl", "cmdClose", "txtPath"}));
        auto* holder = Control<>(window_.get(), "Text1");
        holder->setFocus();
        QCOMPARE(QApplication::focusWidget(), holder);
    }

    // The keys are those marked by the ampersand in the captions of Design_data, such as H in
    // "View &Html".
    void AccessKeys_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+B") << "cmdBrowse" << int(Qt::Key_B);
        QTest::newRow("Alt+G") << "cmdGotoDir" << int(Qt::Key_G);
        QTest::newRow("Alt+H") << "cmdViewHtml" << int(Qt::Key_H);
        QTest::newRow("Alt+P") << "cmdViewPerl" << int(Qt::Key_P);
        QTest::newRow("Alt+C") << "cmdClose" << int(Qt::Key_C);
    }

    void AccessKeys() {
        QFETCH(QString, name);
        QFETCH(int, key);
        // Disconnecting has to come before the spy is made: called without arguments it cuts every
        // connection of the button's signals, the spy's included.
        auto* button = Control<QPushButton>(window_.get(), name.toUtf8().constData());
        // Disconnected, so that the click does nothing but be counted.
        button->disconnect();
        EnableViewerButtons();
        QSignalSpy clicks(button, &QPushButton::clicked);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // The focus starts in the text box to show that Alt with the letter reaches the button
        // from there and is not taken as typing.
        Control<>(window_.get(), "txtPath")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        // The click triggered by an access key may come from a later turn of the event loop, so
        // the count is polled.
        QTRY_COMPARE(clicks.count(), 1);
    }

    // cmdClose is the cancel button: Esc clicks it wherever the focus is in the window.
    void EscapeClicksClose_data() {
        QTest::addColumn<QString>("focus");
        for (const char* name : {"txtPath", "cmdBrowse", "cmdViewPerl", "cmdClose", "Text1"}) {
            QTest::newRow(name) << QString(name);
        }
    }

    void EscapeClicksClose() {
        QFETCH(QString, focus);
        auto* close = Control<QPushButton>(window_.get(), "cmdClose");
        close->disconnect();
        // cmdViewPerl is one of the starting points, and a disabled button cannot take the focus.
        EnableViewerButtons();
        QSignalSpy clicks(close, &QPushButton::clicked);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QWidget* target = Control<>(window_.get(), focus.toUtf8().constData());
        target->setFocus();
        // Confirms that the focus really moved; otherwise several rows could silently test the
        // same starting point.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_COMPARE(clicks.count(), 1);
    }

private:
    // Does by hand what a conversion does in use, so the keyboard tests need no page on disk.
    void EnableViewerButtons() {
        for (const char* name : {"cmdGotoDir", "cmdViewHtml", "cmdViewPerl"}) {
            Control<>(window_.get(), name)->setEnabled(true);
        }
    }

    // Members are built in this order and destroyed in reverse: the settings home exists before a
    // window can read its place, and the window is gone before the desktop that it was given.
    tagsmith::testing::TemporaryConfigHome config_home_;
    tagsmith::testing::RecordingDesktop desktop_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(MainWindowLayoutTest)
#include "layout_test.moc"
