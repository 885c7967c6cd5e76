#pragma once

#include <QLabel>
#include <QString>

namespace tagsmith {

// A one-line label in a bold font. Where the bold face inks no more than the regular one
// (Tahoma's stand-in at 8.25 pt draws stems of a single pixel, so it does not read as
// bold), its text is drawn twice, one device pixel apart; a true bold face is drawn once.
class DoubleStruckLabel : public QLabel {
    Q_OBJECT

public:
    explicit DoubleStruckLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Measured once for each font, text and pixel density.
    bool StrikesTwice(qreal ratio);

    QString measured_for_;
    bool strikes_twice_ = false;
};

}  // namespace tagsmith
