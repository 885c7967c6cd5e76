#pragma once

#include <QLabel>

namespace tagsmith {

// A plain-text label of fixed size that wraps at blanks where it can and inside a word
// (a long path) where it must. Lines stand where they are laid out and nowhere else; what
// passes the lower edge is cut off there.
class WrappingLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tagsmith
