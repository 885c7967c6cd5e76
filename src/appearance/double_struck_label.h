#pragma once

#include <QLabel>

namespace tagsmith {

// A one-line label whose text is drawn twice, one pixel apart. At 8.25 pt the bold face
// draws stems of a single pixel, so on screen it does not read as bold; struck twice it
// does, and it keeps the bold face's widths.
class DoubleStruckLabel : public QLabel {
    Q_OBJECT

public:
    explicit DoubleStruckLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tagsmith
