#include "wrapping_label.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tagsmith {
namespace {

// Tahoma sets its lines 2472/2048 of an em apart, its ascent and descent together; the
// design's two status lines and five dialog lines are counted in that pitch. A face that
// packs its lines closer is spread to it.
constexpr qreal kTahomaLinePitchEms = 2472.0 / 2048.0;

const QString kEllipsis = QStringLiteral("\u2026");

qreal LinePitch(const QFont& font) {
    const qreal tahoma = std::round(QFontInfo(font).pixelSize() * kTahomaLinePitchEms);
    return std::max(std::ceil(QFontMetricsF(font).lineSpacing()), tahoma);
}

// Messages hold paths and English sentences: left to right whatever the layout direction.
QTextOption LeftToRight(QTextOption::WrapMode wrap) {
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(wrap);
    return option;
}

bool HoldsText(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
}

struct WrappedLines {
    QStringList lines;
    bool cut = false;  // some text did not fit below the last whole line
};

// Wraps the paragraphs at `width`, line under line, for as many whole lines as `rows`.
WrappedLines Wrap(const QStringList& paragraphs, const QFont& font, qreal width, int rows) {
    WrappedLines wrapped;
    for (qsizetype p = 0; p < paragraphs.size() && !wrapped.cut; ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        layout.setTextOption(LeftToRight(QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (wrapped.lines.size() == rows) {
                wrapped.cut = HoldsText(paragraph.mid(line.textStart())) ||
                              HoldsText(paragraphs.mid(p + 1).join(QLatin1Char(' ')));
                break;
            }
            wrapped.lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return wrapped;
}

// The line with "…" at its end, shortened until both fit the width.
QString EndedWithEllipsis(QString line, const QFontMetricsF& metrics, qreal width) {
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    while (!line.isEmpty() && metrics.horizontalAdvance(line + kEllipsis) > width) {
        line.chop(1);
    }
    return line + kEllipsis;
}

void DrawLine(QPainter& painter, const QString& text, const QFont& font, QPointF top_left,
              qreal width, qreal pitch) {
    QTextLayout layout(text, font);
    layout.setTextOption(LeftToRight(QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    // Each line's descent ends at the foot of its pitch, as the design's lines stand.
    line.setPosition(QPointF(0, pitch - line.height()));
    layout.endLayout();
    layout.draw(&painter, top_left);
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Only whole lines are drawn: a line cut at its baseline misreads ("p" as "o", "g" as "a").
void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    const qreal pitch = LinePitch(font());
    const int rows = static_cast<int>(room.height() / pitch);
    WrappedLines wrapped = Wrap(text().split(QLatin1Char('\n')), font(), room.width(), rows);
    if (wrapped.cut && !wrapped.lines.isEmpty()) {
        wrapped.lines.back() =
            EndedWithEllipsis(wrapped.lines.back(), QFontMetricsF(font()), room.width());
    }
    QPointF top_left = room.topLeft();
    for (const QString& line : wrapped.lines) {
        DrawLine(painter, line, font(), top_left, room.width(), pitch);
        top_left.ry() += pitch;
    }
}

}  // namespace tagsmith
