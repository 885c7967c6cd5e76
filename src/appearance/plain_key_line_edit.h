#pragma once

#include <QLineEdit>

namespace tagsmith {

// A single-line text box into which only plain keys type: a key pressed with Alt or Ctrl
// still edits (Ctrl+A, Ctrl+V) but inserts no letter, so that an access key whose button
// is disabled, or that no button has, does nothing. A held Enter confirms once.
class PlainKeyLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit PlainKeyLineEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tagsmith
