/*
 * Turns the design table into live Qt widgets and gives the rest of the window typed pointers to
 * those it works with. BuildMainWindow sets up the window itself, then passes each row through
 * Build, which has Create pick the widget for the row's kind and then applies the name, font,
 * texts, place and drop setting. The controls are children of the window, which owns them and
 * deletes them with itself. The object name links a row to later code: FindMainWindowControls
 * looks the widgets up by it once they all exist.
 */
#include "main_window_controls.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "designed_palette.h"
#include "double_struck_label.h"
#include "logo.h"
#include "main_window_design.h"
#include "plain_key_line_edit.h"
#include "status_line_accessible.h"
#include "twips.h"
#include "ui_font.h"
#include "window_caption.h"
#include "wrapping_label.h"

namespace tagsmith {

namespace {

QColor ColorOf(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// Both flags are set outright, so bold and underline exclude one another, and Tiny and Regular get
// neither. Build skips ControlFont::None, whose controls keep the font they inherit.
QFont FontOf(ControlFont font) {
    QFont result = font == ControlFont::Tiny ? FocusHolderFont() : UiFont();
    result.setBold(font == ControlFont::Bold);
    result.setUnderline(font == ControlFont::Underlined);
    return result;
}

QWidget* FilledStrip(std::uint32_t rgb, QWidget* parent) {
    auto* strip = new QFrame(parent);
    strip->setFrameShape(QFrame::NoFrame);
    // A child widget leaves its background to its parent unless told to fill it; without this the
    // strip's colour would not show.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, ColorOf(rgb));
    strip->setPalette(palette);
    return strip;
}

QWidget* Label(const ControlDesign& design, QWidget* parent) {
    // A label that does not size itself is the two-line status line: it wraps from the top
    // like the dialog's text, a long name broken where it must be.
    QLabel* label = !design.sizes_to_text              ? new WrappingLabel(parent)
                    : design.font == ControlFont::Bold ? new DoubleStruckLabel(parent)
                                                       : new QLabel(parent);
    // QLabel's default format guesses from the text, so a path or message that looks like markup
    // would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(design.text));
    if (design.color != kNoColor) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorOf(design.color));
        label->setPalette(palette);
    }
    if (design.sizes_to_text) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return label;
}

QWidget* Image(QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setPixmap(LogoPixmap(parent->devicePixelRatioF()));
    return image;
}

QWidget* TextBox(QWidget* parent) {
    return new PlainKeyLineEdit(parent);
}

QWidget* FocusHolder(QWidget* parent) {
    auto* box = new PlainKeyLineEdit(parent);
    // Only handlers give it the focus; Tab passes it by, and it has nothing to show.
    box->setFrame(false);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setAcceptDrops(false);
    QPalette palette = box->palette();
    // A line edit paints its field in the Base colour; giving it the Window colour makes the box
    // blend into the window.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

QWidget* Button(const ControlDesign& design, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(design.text), parent);
    button->setAutoDefault(false);
    return button;
}

QWidget* Create(const ControlDesign& design, QWidget* parent) {
    switch (design.kind) {
        case ControlKind::Shape:
        case ControlKind::Line:
            return FilledStrip(design.color, parent);
        case ControlKind::Label:
            return Label(design, parent);
        case ControlKind::Image:
            return Image(parent);
        case ControlKind::TextBox:
            return TextBox(parent);
        case ControlKind::FocusHolder:
            return FocusHolder(parent);
        case ControlKind::Button:
            return Button(design, parent);
    }
    // Reached only by a value outside the enumeration. Build dereferences the result, so a new
    // ControlKind needs a case above.
    return nullptr;
}

QWidget* Build(const ControlDesign& design, QWidget* parent) {
    QWidget* control = Create(design, parent);
    control->setObjectName(QString::fromUtf8(design.name));
    if (design.font != ControlFont::None) {
        control->setFont(FontOf(design.font));
    }
    control->setToolTip(QString::fromUtf8(design.tooltip));
    control->setAccessibleName(QString::fromUtf8(design.accessible_name));
    control->setGeometry(TwipsToPixels(design.left), TwipsToPixels(design.top),
                         TwipsToPixels(design.width), TwipsToPixels(design.height));
    // The fit is worked out from the text and the font, so both must be set by now. The top left
    // corner stays where setGeometry() put it; only the design's width and height give way.
    if (design.sizes_to_text) {
        control->adjustSize();
    }
    if (design.drop_target) {
        control->setAcceptDrops(true);
    }
    return control;
}

// Chains the controls that take the focus in the order of their tab indexes.
void SetTabOrder(const std::vector<std::pair<int, QWidget*>>& focusable) {
    // The table yields the indexes 0, 1, 14, 2, 3, 4, 5; sorting moves Text1, with its 14, behind
    // the Close button.
    auto ordered = focusable;
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each link starts at the widget where the one before ended, as setTabOrder() puts its second
    // widget right after its first. With fewer than two controls there is nothing to link.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
    }
}

// Gives null when no direct child has both the name and the type. A subclass matches too, which is
// how a PlainKeyLineEdit is found as a QLineEdit.
template <typename T>
T* Find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

MainWindowControls BuildMainWindow(QWidget* window) {
    window->setWindowTitle(WindowCaption());
    // Changing the flags hides a window already on screen, so this comes before it is shown. The
    // frame offers only what is listed, hence no maximise button, in keeping with the fixed size.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    // At 15 twips to a pixel, 7515 by 3495 twips make a client area of 501 by 233 pixels.
    window->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    window->setWindowIcon(LogoIcon());
    window->setFont(UiFont());
    // Must precede the controls: FocusHolder copies the Window colour it inherits at the moment it
    // is made.
    window->setPalette(DesignedPalette());
    // The design's places, sentences and paths are left to right in every layout direction.
    window->setLayoutDirection(Qt::LeftToRight);
    window->setAcceptDrops(true);
    InstallStatusLineAccessibility();

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const ControlDesign& design : MainWindowDesign()) {
        QWidget* control = Build(design, window);
        if (design.kind == ControlKind::TextBox || design.kind == ControlKind::FocusHolder ||
            design.kind == ControlKind::Button) {
            focusable.emplace_back(design.tab_index, control);
        }
    }
    SetTabOrder(focusable);
    return FindMainWindowControls(window);
}

// The names repeat those in the design table, so a control renamed there must be renamed here too.
// A name that is not found leaves a null pointer, and MainWindow's constructor uses the buttons,
// the path box and the about label without a test.
MainWindowControls FindMainWindowControls(QWidget* window) {
    MainWindowControls controls;
    controls.window = window;
    controls.path = Find<QLineEdit>(window, "txtPath");
    controls.focus_holder = Find<QLineEdit>(window, "Text1");
    controls.status = Find<QLabel>(window, kStatusLineName);
    controls.about = Find<QLabel>(window, "lblAbout");
    controls.browse = Find<QPushButton>(window, "cmdBrowse");
    controls.goto_dir = Find<QPushButton>(window, "cmdGotoDir");
    controls.view_html = Find<QPushButton>(window, "cmdViewHtml");
    controls.view_perl = Find<QPushButton>(window, "cmdViewPerl");
    controls.close = Find<QPushButton>(window, "cmdClose");
    return controls;
}

}  // namespace tagsmith
