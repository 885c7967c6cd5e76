#include "message_dialog.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QWindow>

#include "designed_palette.h"
#include "logo.h"
#include "plain_key_line_edit.h"
#include "tagsmith/conversion_state.h"
#include "twips.h"
#include "ui_font.h"
#include "window_caption.h"
#include "wrapping_label.h"

namespace tagsmith {
namespace {

// Every measure becomes the nearest whole pixel; a rectangle's left, top, width and height
// are each rounded, a line's two end points are.
struct TwipsRect {
    int left, top, width, height;
    QRect ToPixels() const {
        return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                TwipsToPixels(height)};
    }
};

// A one-pixel line across one row, from x1 up to (not including) x2, like the platform's
// line drawing.
struct LineDesign {
    const char* name;
    int x1, y, x2;
    QRgb colour;
    QRect ToPixels() const {
        return {TwipsToPixels(x1), TwipsToPixels(y), TwipsToPixels(x2) - TwipsToPixels(x1), 1};
    }
};

struct ButtonDesign {
    const char* name;
    TwipsRect place;
    const char* caption;
};

struct ModeDesign {
    bool confirm_shown;  // cmd_1 is shown, and is then the default button
    const char* cancel_caption;
};

// The etched separator above the buttons, listed from the bottom of the stacking order.
constexpr LineDesign kLines[] = {
    {"Line3", 150, 1440, 5826, qRgb(128, 128, 128)},
    {"Line2", 150, 1455, 5880, qRgb(224, 224, 224)},
};
constexpr TwipsRect kTextPlace{1200, 240, 4530, 1035};
constexpr TwipsRect kLogoPlace{240, 240, 735, 735};
// Hidden beneath cmd_2 to take the focus.
constexpr TwipsRect kFocusHolderPlace{4890, 1680, 345, 60};
constexpr ButtonDesign kConfirmButton{"cmd_1", {3480, 1560, 1095, 320}, "&Overwrite"};
constexpr ButtonDesign kCancelButton{"cmd_2", {4605, 1560, 1095, 320}, "&Cancel"};

constexpr ModeDesign kMessageMode{false, "&OK"};
constexpr ModeDesign kConfirmMode{true, "&Cancel"};

}  // namespace

MessageDialog::MessageDialog(ConversionState& state, QWidget* owner)
    // A title bar without system menu or close button; an owned dialog stays off the taskbar.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setWindowTitle(WindowCaption());
    // An icon set, though empty, stops the dialog from taking its owner's.
    setWindowIcon(QIcon());
    setFixedSize(kClientSize);
    setFont(UiFont());
    setPalette(DesignedPalette());
    // The messages are English sentences and paths: left to right in every layout direction.
    setLayoutDirection(Qt::LeftToRight);
    setModal(true);
    setBackgroundRole(QPalette::Window);
    // Children are stacked in the order of their creation: the lowest first.
    BuildLines();
    BuildText();
    BuildLogo();
    BuildFocusHolder();
    BuildButtons();
    setTabOrder(focus_holder_, confirm_);
    setTabOrder(confirm_, cancel_);
    for (QWidget* control : {static_cast<QWidget*>(focus_holder_), static_cast<QWidget*>(confirm_),
                             static_cast<QWidget*>(cancel_)}) {
        control->installEventFilter(this);
    }
    focus_holder_->setFocus();
    CentreOnOwner();
    if (owner != nullptr) {
        owner->installEventFilter(this);
    }
}

void MessageDialog::BuildLines() {
    for (const LineDesign& design : kLines) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(design.name));
        line->setFrameShape(QFrame::NoFrame);
        line->setGeometry(design.ToPixels());
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, QColor(design.colour));
        line->setPalette(palette);
        line->setAutoFillBackground(true);
    }
}

void MessageDialog::BuildText() {
    text_ = new WrappingLabel(this);
    text_->setObjectName(QStringLiteral("lblDialogTxt"));
    text_->setGeometry(kTextPlace.ToPixels());
    text_->setFont(UiFont());
    text_->setFocusPolicy(Qt::NoFocus);
}

void MessageDialog::BuildLogo() {
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(kLogoPlace.ToPixels());
    logo->setPixmap(LogoPixmap(devicePixelRatioF()));
}

void MessageDialog::BuildFocusHolder() {
    focus_holder_ = new PlainKeyLineEdit(this);
    focus_holder_->setObjectName(QStringLiteral("Text1"));
    focus_holder_->setGeometry(kFocusHolderPlace.ToPixels());
    focus_holder_->setFont(FocusHolderFont());
    focus_holder_->setFrame(false);
    // Tab stops on it and it has the focus when the dialog opens, so that Enter goes to
    // the default button of the mode; unseen beneath cmd_2, its text is never read.
    QPalette palette = focus_holder_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    focus_holder_->setPalette(palette);
}

void MessageDialog::BuildButtons() {
    const auto build = [this](const ButtonDesign& design) {
        auto* button = new QPushButton(QString::fromLatin1(design.caption), this);
        button->setObjectName(QString::fromLatin1(design.name));
        button->setGeometry(design.place.ToPixels());
        button->setFont(UiFont());
        return button;
    };
    confirm_ = build(kConfirmButton);
    cancel_ = build(kCancelButton);
    confirm_->setDefault(true);
    connect(confirm_, &QPushButton::clicked, this, [this] { Answer(ConversionState::kConfirmed); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Answer(ConversionState::kCancelled); });
}

namespace {

// True once the window manager has put its frame around the window.
bool IsFramed(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

}  // namespace

void MessageDialog::CentreOnOwner() {
    const QWidget* owner = parentWidget();
    if (owner == nullptr) {
        return;
    }
    // Centre the frames; before its first showing the dialog's frame is taken to be as
    // wide as the owner's, since both carry the same title bar and border.
    const QSize frame_extra = owner->frameGeometry().size() - owner->geometry().size();
    const QSize frame_size = IsFramed(*this) ? frameGeometry().size() : size() + frame_extra;
    const QPoint frame_place = owner->frameGeometry().center() -
                               QPoint((frame_size.width() - 1) / 2, (frame_size.height() - 1) / 2);
    // Once framed, the client area is placed by the frame's own borders, which puts the
    // frame where it belongs; a move of a shown dialog would put the client area there.
    if (IsFramed(*this) && windowHandle() != nullptr) {
        windowHandle()->setPosition(frame_place +
                                    (geometry().topLeft() - frameGeometry().topLeft()));
    } else {
        move(frame_place);
    }
}

void MessageDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (!settled_) {
        CentreOnOwner();
    }
}

void MessageDialog::SetText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text_->setText(shown);
    // The focus holder has the focus when the dialog opens: a screen reader reads it the text.
    focus_holder_->setAccessibleName(shown);
}

void MessageDialog::SetConfirmCaption(const QString& caption) {
    confirm_->setText(caption);
}

void MessageDialog::SetMode(DialogMode mode) {
    const ModeDesign& design = mode == DialogMode::Confirm ? kConfirmMode : kMessageMode;
    confirm_->setVisible(design.confirm_shown);
    confirm_->setDefault(design.confirm_shown);
    cancel_->setDefault(!design.confirm_shown);
    cancel_->setText(QString::fromLatin1(design.cancel_caption));
}

namespace {

// The repeats of a held Esc or Enter: the key was pressed once, and answers at most once.
bool IsRepeatedAnswerKey(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.isAutoRepeat() && (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return ||
                                  key.key() == Qt::Key_Enter);
}

}  // namespace

bool MessageDialog::event(QEvent* event) {
    // By its first activation the window manager has framed it: a last centring.
    if (event->type() == QEvent::WindowActivate && !settled_) {
        CentreOnOwner();
        settled_ = true;
    }
    return QDialog::event(event);
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event) {
    // The owner moves once the window manager has framed it: the dialog follows.
    if (watched == parentWidget() && event->type() == QEvent::Move && !settled_) {
        CentreOnOwner();
    }
    return IsRepeatedAnswerKey(*event) || QDialog::eventFilter(watched, event);
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (IsRepeatedAnswerKey(*event)) {
        return;
    }
    // Esc clicks cmd_2 in both modes, so that it answers; any other close leaves the answer.
    if (event->matches(QKeySequence::Cancel)) {
        cancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::Answer(std::int16_t answer) {
    done(QDialog::Accepted);  // hides; the modal showing ends once this handler returns
    state_.DialogAnswer = answer;
}

}  // namespace tagsmith
