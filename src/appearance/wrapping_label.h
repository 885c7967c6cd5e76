#pragma once

#include <QLabel>

namespace tagsmith {

// A plain-text label of fixed size that wraps at blanks where it can and inside a word
// (a long path) where it must, left to right in any layout direction. It draws as many whole
// lines as its height holds; when the text goes on beyond them, the last one ends in "…".
class WrappingLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tagsmith
