/*
 * Checks a message dialog's layout, painting, modes, tab order and text handling against expected
 * values written out in data tables. Qt Test runs a test once for each row of its _data function
 * and calls init and cleanup around each row, so every row gets a new owner window and a new
 * dialog, and a mode or caption set in one row does not reach the next. The tests find the
 * controls by object name, which makes those names part of what is tested. Tests that need real
 * visibility, activation or focus show the dialog and wait; the others inspect or grab it unshown.
 */
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include <memory>
#include <string>

#include "designed_palette.h"
#include "dialog_test_support.h"
#include "logo.h"
#include "message_dialog.h"
#include "product_identity.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/messages.h"
#include "ui_font.h"
#ifdef TAGSMITH_FRESH_INSTALL_FONTS
#include "fresh_install_fonts.h"
#endif

using tagsmith::ConversionState;
using tagsmith::DialogMode;
using tagsmith::MessageDialog;

namespace {

// Picks the font that a row expects: Ui and FocusHolder each stand for a function to compare with,
// and None leaves the font checks out, as for the image and the two lines.
enum class FontKind { Ui, FocusHolder, None };

// Passes the view's own length, because a string_view need not end in a null character.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Counts the bands of rows that hold ink, that is the lines of text the label shows.
int InkLines(QWidget* label) {
    // grab() renders the widget even if it was never shown, so lines can be counted without
    // opening the dialog.
    const QImage image = label->grab().toImage();
    int lines = 0;
    bool in_line = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            // A grey value below 128 counts as ink, and the first such pixel settles the row.
            ink = qGray(image.pixel(x, y)) < 128;
        }
        // A band counts on its first row only: rows of blank, ink, ink, blank, ink bring the total
        // to 0, 1, 1, 1, 2. An empty line of text has no ink and adds nothing.
        lines += ink && !in_line ? 1 : 0;
        in_line = ink;
    }
    return lines;
}

// Renders the whole widget on each call. The point is taken in image pixels, which equal widget
// coordinates at a device pixel ratio of 1.
QRgb PixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixel(point);
}

}  // namespace

// Makes the enum a metatype, the form in which Qt Test stores its data columns. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FontKind)

class MessageDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before all tests. A QSKIP here skips the whole program's tests, not just one;
    // without the font macro the body is empty.
    void initTestCase() {
#ifdef TAGSMITH_FRESH_INSTALL_FONTS
        if (!tagsmith::testing::FreshInstallFontsShown()) {
            QSKIP(qPrintable(QStringLiteral("no fresh install's fonts: ") +
                             tagsmith::testing::FreshInstallFontsFailure()));
        }
        // The tests that measure text depend on this face's metrics, so the log names it.
        qInfo() << "interface face:" << tagsmith::UiFont().family();
#endif
    }

    void init() {
        owner_ = std::make_unique<QWidget>();
        owner_->setGeometry(100, 100, 501, 233);
        owner_->show();
        // A failure here returns before the dialog is made, and Qt Test then leaves out the test
        // function, so it never runs with a stale dialog_.
        QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
        dialog_ = new MessageDialog(state_, owner_.get());
    }

    void cleanup() {
        owner_.reset();
    }  // takes the dialog with it

    // The design, from the top of the stacking order down; places in pixels.
    void buildsTheDesign_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        // Compared for push buttons and line edits only; the empty entries of the labels and
        // frames are not looked at.
        QTest::addColumn<QString>("text");
        QTest::addColumn<FontKind>("font");
        QTest::newRow("cmd_2") << "cmd_2"
                               << "QPushButton" << QRect(307, 104, 73, 21) << "&Cancel"
                               << FontKind::Ui;
        // Ends at 232 + 73 = 305, two pixels before cmd_2 begins at 307.
        QTest::newRow("cmd_1") << "cmd_1"
                               << "QPushButton" << QRect(232, 104, 73, 21) << "&Overwrite"
                               << FontKind::Ui;
        // Spans 326 to 349 across and 112 to 116 down, wholly inside cmd_2's 307 to 380 and 104 to
        // 125.
        QTest::newRow("Text1") << "Text1"
                               << "tagsmith::PlainKeyLineEdit" << QRect(326, 112, 23, 4) << ""
                               << FontKind::FocusHolder;
        QTest::newRow("Image1") << "Image1"
                                << "QLabel" << QRect(16, 16, 49, 49) << "" << FontKind::None;
        QTest::newRow("lblDialogTxt")
            << "lblDialogTxt"
            << "tagsmith::WrappingLabel" << QRect(80, 16, 302, 69) << "" << FontKind::Ui;
        // One pixel below Line3 and four longer: it ends at 10 + 382 = 392, Line3 at 10 + 378 =
        // 388.
        QTest::newRow("Line2") << "Line2"
                               << "QFrame" << QRect(10, 97, 382, 1) << "" << FontKind::None;
        QTest::newRow("Line3") << "Line3"
                               << "QFrame" << QRect(10, 96, 378, 1) << "" << FontKind::None;
    }

    void buildsTheDesign() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(FontKind, font);
        auto* control = dialog_->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Compares the exact class name, so a plain QLineEdit in place of the PlainKeyLineEdit
        // fails, which a cast to QLineEdit would let pass.
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        QCOMPARE(control->geometry(), place);
        // The dialog has not been shown, so isVisible() would be false for every control;
        // isHidden() tells whether this one was hidden itself.
        QVERIFY(!control->isHidden());
        QVERIFY(control->isEnabled());
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
        }
        if (font != FontKind::None) {
            const QFont expected =
                font == FontKind::Ui ? tagsmith::UiFont() : tagsmith::FocusHolderFont();
            QCOMPARE(control->font().family(), expected.family());
            QCOMPARE(control->font().pointSizeF(), expected.pointSizeF());
            // Weight and style are held to fixed values, not to those of the expected font.
            QCOMPARE(control->font().weight(), QFont::Normal);
            QVERIFY(!control->font().italic());
            QVERIFY(!control->font().underline());
        }
    }

    void isAFixedOwnedDialogWithoutControlBox() {
        QCOMPARE(dialog_->windowTitle(), QStringLiteral("Tagsmith v1.0.0"));
        QCOMPARE(dialog_->windowType(), Qt::Dialog);
        const Qt::WindowFlags flags = dialog_->windowFlags();
        // This hint turns off the default title bar decorations, so that only those asked for by
        // name remain; the loop below checks that no button came along.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (const Qt::WindowType hint :
             {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
              Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint}) {
            QVERIFY(!flags.testFlag(hint));
        }
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog. The
        // size is compared again once the window is on screen.
        QCOMPARE(dialog_->minimumSize(), QSize(399, 140));
        QCOMPARE(dialog_->maximumSize(), QSize(399, 140));
        QVERIFY(dialog_->isModal());
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        QCOMPARE(dialog_->size(), QSize(399, 140));
        // Owned by the main window, which keeps it off the taskbar.
        QCOMPARE(dialog_->windowHandle()->transientParent(), owner_->windowHandle());
    }

    // Lowest first; Text1 lies beneath cmd_2, which hides it.
    void stacksTheControlsAsDesigned() {
        // children() follows the stacking order, because raising a widget moves it to the end of
        // the list. Children that are not widgets have no place in the stack and are passed over.
        QStringList order;
        for (QObject* child : dialog_->children()) {
            if (child->isWidgetType()) {
                order.append(child->objectName());
            }
        }
        QCOMPARE(order, (QStringList{"Line3", "Line2", "lblDialogTxt", "Image1", "Text1", "cmd_1",
                                     "cmd_2"}));
        auto* holder = dialog_->findChild<QWidget*>(QStringLiteral("Text1"));
        // childAt() returns the topmost child at a point. The centre of Text1 is (337, 113), where
        // both controls lie, so the answer shows which is on top.
        QCOMPARE(dialog_->childAt(holder->geometry().center())->objectName(),
                 QStringLiteral("cmd_2"));
    }

    void paintsTheSeparatorAndTheBackground_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("colour");
        const QColor background = tagsmith::DesignedPalette().color(QPalette::Window);
        QTest::newRow("background") << QPoint(3, 3) << background;
        QTest::newRow("Line3 dark") << QPoint(200, 96) << QColor(128, 128, 128);
        QTest::newRow("Line2 light") << QPoint(200, 97) << QColor(224, 224, 224);
        // At x = 390 the sample is past Line3's last column, 387, but still within Line2, whose
        // last column is 391. The next row takes the same x one pixel lower.
        QTest::newRow("Line3 ends first") << QPoint(390, 96) << background;
        QTest::newRow("Line2 runs on") << QPoint(390, 97) << QColor(224, 224, 224);
        QTest::newRow("below the lines") << QPoint(200, 98) << background;
    }

    void paintsTheSeparatorAndTheBackground() {
        QFETCH(QPoint, point);
        QFETCH(QColor, colour);
        // QColor built from a QRgb ignores the alpha value and is opaque, like the expected
        // colours.
        QCOMPARE(QColor(PixelAt(dialog_, point)), colour);
    }

    void focusHolderTakesTheFormsBackground() {
        auto* holder = dialog_->findChild<QLineEdit*>(QStringLiteral("Text1"));
        // A line edit fills its field with the Base role and the dialog its surface with Window,
        // so these two different roles have to agree for the field to blend in.
        QCOMPARE(holder->palette().color(QPalette::Base),
                 dialog_->palette().color(QPalette::Window));
        QVERIFY(!dialog_->findChild<QLabel*>(QStringLiteral("lblDialogTxt"))->autoFillBackground());
    }

    void showsTheLogo() {
        auto* image = dialog_->findChild<QLabel*>(QStringLiteral("Image1"));
        const QPixmap logo = image->pixmap();
        // The size is in device-independent pixels: a pixmap of 98 x 98 at a ratio of 2 still
        // counts as 49 x 49.
        QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(49, 49));
        // Images of different formats never compare equal, so both sides are brought to the same
        // one first.
        QCOMPARE(logo.toImage().convertToFormat(QImage::Format_RGB32),
                 tagsmith::LogoPixmap(dialog_->devicePixelRatioF())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32));
    }

    // The modes change roles and captions only; no control moves.
    void switchesModesBothWays_data() {
        // The modes are set in the order listed, and the other columns describe the dialog after
        // the last one.
        QTest::addColumn<QList<DialogMode>>("modes");
        QTest::addColumn<bool>("confirm_shown");
        QTest::addColumn<QString>("cancel_caption");
        using M = DialogMode;
        QTest::newRow("message") << QList<M>{M::Message} << false << "&OK";
        QTest::newRow("confirm") << QList<M>{M::Confirm} << true << "&Cancel";
        // The rows with two modes must end up just like those that set the last mode directly, so
        // nothing of the earlier mode may remain.
        QTest::newRow("confirm then message") << QList<M>{M::Confirm, M::Message} << false << "&OK";
        QTest::newRow("message then confirm")
            << QList<M>{M::Message, M::Confirm} << true << "&Cancel";
    }

    void switchesModesBothWays() {
        QFETCH(QList<DialogMode>, modes);
        QFETCH(bool, confirm_shown);
        QFETCH(QString, cancel_caption);
        for (const DialogMode mode : modes) {
            dialog_->SetMode(mode);
        }
        // isVisible() is true only for a control whose window is shown too, so this has to come
        // before the checks.
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        auto* confirm = dialog_->findChild<QPushButton*>(QStringLiteral("cmd_1"));
        auto* cancel = dialog_->findChild<QPushButton*>(QStringLiteral("cmd_2"));
        QCOMPARE(confirm->isVisible(), confirm_shown);
        QCOMPARE(confirm->isDefault(), confirm_shown);
        // Exactly one of the two buttons is the default, so Enter has a single meaning in either
        // mode.
        QCOMPARE(cancel->isDefault(), !confirm_shown);
        QCOMPARE(cancel->text(), cancel_caption);
        // Holds in message mode as well, where the button is hidden but keeps its caption.
        QCOMPARE(confirm->text(), QStringLiteral("&Overwrite"));
        QCOMPARE(confirm->geometry(), QRect(232, 104, 73, 21));
        QCOMPARE(cancel->geometry(), QRect(307, 104, 73, 21));
    }

    // Tab stops on Text1 first, then on the shown buttons; the label takes no focus.
    void tabsThroughTheButtons_data() {
        QTest::addColumn<DialogMode>("mode");
        // The first entry is the control that has the focus before any key is pressed, and the
        // last repeats it to show that Tab wraps round.
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("confirm") << DialogMode::Confirm
                                 << QStringList{"Text1", "cmd_1", "cmd_2", "Text1"};
        // cmd_1 is missing because Tab passes over hidden controls.
        QTest::newRow("message") << DialogMode::Message << QStringList{"Text1", "cmd_2", "Text1"};
    }

    void tabsThroughTheButtons() {
        QFETCH(DialogMode, mode);
        QFETCH(QStringList, stops);
        dialog_->SetMode(mode);
        dialog_->show();
        // focusWidget() is null while no window of the program is active, and the lines below use
        // it without a check.
        QVERIFY(tagsmith::testing::WaitUntilActive(dialog_));
        QStringList seen{QApplication::focusWidget()->objectName()};
        // Starts at 1 because the initial focus is already recorded: four stops take three presses
        // of Tab.
        for (int i = 1; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(seen, stops);
    }

    void showsLineBreaksAndAmpersands_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("lines");
        // CR LF, LF and CR alone must each end up as a single line feed in the label.
        QTest::newRow("twolines/crlf") << "ABC\r\nDEF"
                                       << "ABC\nDEF" << 2;
        QTest::newRow("twolines/lf") << "ABC\nDEF"
                                     << "ABC\nDEF" << 2;
        QTest::newRow("twolines/cr") << "ABC\rDEF"
                                     << "ABC\nDEF" << 2;
        QTest::newRow("threelines/crlf") << "ABC\r\nDEF\r\nHIK"
                                         << "ABC\nDEF\nHIK" << 3;
        // Three lines of text but two bands of ink, since the middle line is empty.
        QTest::newRow("blank line/crlf") << "ABC\r\n\r\nDEF"
                                         << "ABC\n\nDEF" << 2;
        QTest::newRow("ampersand/literal") << "A & B"
                                           << "A & B" << 1;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }

    void showsLineBreaksAndAmpersands() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, lines);
        dialog_->SetText(text);
        auto* label = dialog_->findChild<QLabel*>(QStringLiteral("lblDialogTxt"));
        QCOMPARE(label->text(), shown);
        // With plain text, a message or path that happens to contain angle brackets is shown as it
        // is and not read as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(InkLines(label), lines);
    }

    // A long path breaks where it must and fills the label, which keeps its size.
    void wrapsLongTextInsideTheLabel() {
        // Capitals only, so that no descender joins one line's ink to the next.
        const QString word = QStringLiteral("ABCDEFGHIKLMNOPRSTUVWXYZ").repeated(20);
        // The word has 24 x 20 = 480 letters and no space, so wrapping between words alone could
        // not keep it inside the label.
        dialog_->SetText(QStringLiteral("ERROR FILE NOT FOUND\r\n") + word);
        dialog_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog_));
        auto* label = dialog_->findChild<QLabel*>(QStringLiteral("lblDialogTxt"));
        QCOMPARE(dialog_->size(), QSize(399, 140));
        QCOMPARE(label->geometry(), QRect(80, 16, 302, 69));
        // The count is put in the message because a failed check would otherwise show only the
        // expression.
        QVERIFY2(InkLines(label) >= 5, qPrintable(QString::number(InkLines(label))));
    }

    // The label holds at least five lines of the interface font.
    void labelHoldsFiveLines() {
        auto* label = dialog_->findChild<QLabel*>(QStringLiteral("lblDialogTxt"));
        // With a height of 69, the line spacing may be 13 at most: 5 x 13 = 65 fits, 5 x 14 = 70
        // does not.
        QVERIFY(5 * QFontMetrics(label->font()).lineSpacing() <= label->height());
    }

    // The texts the program shows fit the label in the chosen font.
    void labelFitsTheProgramsTexts_data() {
        using namespace tagsmith::messages;
        const QString crlf = Latin1(kLineBreak);
        const QString page = QStringLiteral("/home/someone/sites/shop/catalogue/index.html");
        const QString script = QStringLiteral("/home/someone/sites/shop/catalogue/index.pl");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << Latin1(kErrorFileNotFound) + crlf + page;
        QTest::newRow("exists") << Latin1(kErrorAlreadyExists) + crlf + script;
        QTest::newRow("unable to open") << Latin1(kErrorUnableToOpen) + crlf + page;
        QTest::newRow("unrecognized type")
            << Latin1(kErrorUnrecognizedType) + QStringLiteral("\"doc\"") + crlf +
                   QStringLiteral("[/home/someone/sites/shop/notes.doc]") + crlf +
                   Latin1(kContinueQuestion);
        // The empty second line takes up height too, so this text needs room for four lines.
        QTest::newRow("four lines/about") << QStringLiteral("Tagsmith v1.0.0") + crlf + crlf +
                                                 Latin1(tagsmith::product::kAuthorName) +
                                                 QStringLiteral(" [December 2026]") + crlf +
                                                 Latin1(tagsmith::product::kAuthorEmail);
    }

    void labelFitsTheProgramsTexts() {
        QFETCH(QString, text);
        dialog_->SetText(text);
        auto* label = dialog_->findChild<QLabel*>(QStringLiteral("lblDialogTxt"));
        // Lays out the text as the label holds it, wrapped at the label's width. The result may
        // exceed the rectangle passed in, and that is how a misfit shows: too many lines make it
        // taller, a word that cannot be broken makes it wider.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(QPoint(), label->size()),
                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
        QVERIFY2(
            needed.height() <= label->height() && needed.width() <= label->width(),
            qPrintable(QStringLiteral("needs %1 x %2").arg(needed.width()).arg(needed.height())));
    }

    void buttonsFitTheirCaptions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cmd_2/OK") << "cmd_2"
                                  << "&OK";
        QTest::newRow("cmd_2/Cancel") << "cmd_2"
                                      << "&Cancel";
        // cmd_1 is tried with two captions, and both have to fit the same 73 pixels.
        QTest::newRow("cmd_1/Overwrite") << "cmd_1"
                                         << "&Overwrite";
        QTest::newRow("cmd_1/Continue") << "cmd_1" << Latin1(tagsmith::messages::kContinueCaption);
    }

    void buttonsFitTheirCaptions() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        auto* push = dialog_->findChild<QPushButton*>(button);
        push->setText(caption);
        QStyleOptionButton option;
        // Copies the button's rectangle, state and font metrics into the option. It knows nothing
        // of captions, so the text is set separately.
        option.initFrom(push);
        option.text = push->text();
        // The style's answer is the area left for the caption inside the button's frame and
        // margins, which is smaller than the button.
        const QRect room =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // With this flag the ampersand marks the access key and takes no width, so "&OK" is
        // measured as "OK".
        const QSize needed = QFontMetrics(push->font()).size(Qt::TextShowMnemonic, caption);
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("needs %1 x %2 in %3 x %4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
    }

private:
    // One object serves the dialogs of all rows. It is declared before owner_ and so destroyed
    // after it, and outlives any dialog the owner still holds.
    ConversionState state_;
    std::unique_ptr<QWidget> owner_;
    // Owned by owner_ through Qt's parent link, so it must not be deleted here. It dangles from
    // cleanup until the next init assigns it.
    MessageDialog* dialog_ = nullptr;
};

// The class is declared in a source file, so the meta-object code that moc generates for it has to
// be included here, after the class.
QTEST_MAIN(MessageDialogTest)
#include "dialog_test.moc"
