#include "double_struck_label.h"

#include <QImage>
#include <QPainter>

namespace tagsmith {

namespace {

// The room kept for the second stroke, one device pixel at any scale up to this.
constexpr int kStrikeRoom = 1;

// A bold face that inks this much more than the regular one is a true bold; the stand-in
// faces whose bold only widens the letters ink as much as their regular one.
constexpr double kTrueBoldInk = 1.2;

// How much ink `text` takes in `font`, drawn black on white at `ratio` device pixels a pixel.
double InkOf(const QFont& font, const QString& text, qreal ratio) {
    const QSize size = QFontMetrics(font).size(Qt::TextSingleLine, text);
    QImage canvas((QSizeF(size) * ratio).toSize(), QImage::Format_Grayscale8);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::TextSingleLine, text);
    painter.end();
    double ink = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = 0; x < canvas.width(); ++x) {
            ink += 255 - row[x];
        }
    }
    return ink;
}

bool BoldIsHeavier(const QFont& bold, const QString& text, qreal ratio) {
    QFont regular = bold;
    regular.setBold(false);
    return InkOf(bold, text, ratio) >= kTrueBoldInk * InkOf(regular, text, ratio);
}

}  // namespace

DoubleStruckLabel::DoubleStruckLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QSize DoubleStruckLabel::sizeHint() const {
    return QLabel::sizeHint() + QSize(kStrikeRoom, 0);
}

QSize DoubleStruckLabel::minimumSizeHint() const {
    return QLabel::minimumSizeHint() + QSize(kStrikeRoom, 0);
}

bool DoubleStruckLabel::StrikesTwice(qreal ratio) {
    const QString key =
        font().key() + QLatin1Char('|') + text() + QLatin1Char('|') + QString::number(ratio);
    if (key != measured_for_) {
        measured_for_ = key;
        strikes_twice_ = !BoldIsHeavier(font(), text(), ratio);
    }
    return strikes_twice_;
}

void DoubleStruckLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.setLayoutDirection(Qt::LeftToRight);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QRectF room = QRectF(contentsRect()).adjusted(0, 0, -kStrikeRoom, 0);
    const int flags = static_cast<int>(alignment());
    painter.drawText(room, flags, text());
    if (StrikesTwice(ratio)) {
        painter.drawText(room.translated(1.0 / ratio, 0), flags, text());
    }
}

}  // namespace tagsmith
