#include "double_struck_label.h"

#include <QPainter>

namespace tagsmith {

namespace {

// The second stroke stands this far to the right of the first.
constexpr int kStrikeOffset = 1;

}  // namespace

DoubleStruckLabel::DoubleStruckLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QSize DoubleStruckLabel::sizeHint() const {
    return QLabel::sizeHint() + QSize(kStrikeOffset, 0);
}

QSize DoubleStruckLabel::minimumSizeHint() const {
    return QLabel::minimumSizeHint() + QSize(kStrikeOffset, 0);
}

void DoubleStruckLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect room = contentsRect().adjusted(0, 0, -kStrikeOffset, 0);
    for (const int offset : {0, kStrikeOffset}) {
        painter.drawText(room.translated(offset, 0), static_cast<int>(alignment()), text());
    }
}

}  // namespace tagsmith
