#include "wrapping_label.h"

#include <QPainter>
#include <QTextLayout>

namespace tagsmith {

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    painter.setClipRect(room);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lines follow each other as in QLabel: the line's height plus the font's leading.
    const qreal leading = QFontMetricsF(font()).leading();
    qreal y = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        if (y >= room.height()) {
            break;
        }
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(option);
        layout.beginLayout();
        // Every line the layout makes is given its place, the one cut by the lower edge too;
        // an unplaced line would be drawn at the top.
        int placed = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, y));
            y += line.height() + leading;
            ++placed;
            if (y >= room.height()) {
                break;
            }
        }
        layout.endLayout();
        for (int i = 0; i < placed; ++i) {
            layout.lineAt(i).draw(&painter, room.topLeft());
        }
    }
}

}  // namespace tagsmith
