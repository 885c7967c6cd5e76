#pragma once

#include <QDialog>

#include <cstdint>

class QKeyEvent;
class QMoveEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tagsmith {

struct ConversionState;

// The two ways of showing the dialog: a message with one button, or a question.
enum class DialogMode { Message, Confirm };

// The program's notice window: the logo, a wrapped text and one or two buttons, fixed in
// size. Built from its design on construction; only its two buttons write the answer.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    // The client area, 5985 x 2100 twips.
    static constexpr QSize kClientSize{399, 140};

    MessageDialog(ConversionState& state, QWidget* owner);

    // Shows the text with its CR LF line breaks as line breaks.
    void SetText(const QString& text);

    // The confirm button's caption, "&Overwrite" by design.
    void SetConfirmCaption(const QString& caption);

    // Sets the buttons for the mode: which are shown, which is the default, their captions.
    void SetMode(DialogMode mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildLines();
    void BuildText();
    void BuildLogo();
    void BuildFocusHolder();
    void BuildButtons();
    void CentreOnOwner();
    void Answer(std::int16_t answer);

    ConversionState& state_;
    QLabel* text_ = nullptr;             // lblDialogTxt
    QLineEdit* focus_holder_ = nullptr;  // Text1
    QPushButton* confirm_ = nullptr;     // cmd_1
    QPushButton* cancel_ = nullptr;      // cmd_2
    // Until its first activation the frames of both windows may still be on their way (a
    // first showing, over a window that the window manager has yet to frame): the dialog
    // is centred again at each move of either. Afterwards it stays where the user puts it.
    bool settled_ = false;
};

}  // namespace tagsmith
