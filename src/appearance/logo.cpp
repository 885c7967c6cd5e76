#include "logo.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace tagsmith {
namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// The mark is laid out on a grid of this many units a side and scaled to the size asked.
constexpr qreal kGrid = 49.0;

// Levels on each blend between two of the three colours, both ends included; the
// antialiased edges snap to these, which keeps the palette at 30 colours.
constexpr int kBlendLevels = 11;

// Icon sizes of the window icon: the desktop's usual small ones and the logo's own. Every
// size travels to the display server as the window is mapped (128 and 256 made it 372 KB
// and the window 1.29 times as slow to appear as a bare one; 1.15 without them); larger
// icons come from the installed icon theme.
constexpr std::array kIconSizes{16, 22, 24, 32, 48, 49, 64};

QRgb Blend(QRgb from, QRgb to, int level) {
    const auto mix = [level](int a, int b) {
        return a + static_cast<int>(std::lround((b - a) * level / double(kBlendLevels - 1)));
    };
    return qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                mix(qBlue(from), qBlue(to)));
}

QList<QRgb> LogoPalette() {
    const std::array<std::array<QRgb, 2>, 3> edges{
        {{kWhite, kBlue}, {kBlue, kBlack}, {kBlack, kWhite}}};
    QList<QRgb> palette;
    for (const auto& [from, to] : edges) {
        for (int level = 0; level < kBlendLevels - 1; ++level) {
            palette.append(Blend(from, to, level));
        }
    }
    return palette;
}

// A black "T" between a blue "<" and a blue ">": a tag, and the program's initial.
void PaintMark(QPainter& painter) {
    painter.setPen(QPen(QColor(kBlue), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const std::array<QPointF, 3> open{{{15.0, 12.5}, {5.5, 24.5}, {15.0, 36.5}}};
    const std::array<QPointF, 3> close{{{34.0, 12.5}, {43.5, 24.5}, {34.0, 36.5}}};
    painter.drawPolyline(open.data(), static_cast<int>(open.size()));
    painter.drawPolyline(close.data(), static_cast<int>(close.size()));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBlack));
    painter.drawRect(QRectF(17.5, 12.0, 14.0, 5.0));  // the bar
    painter.drawRect(QRectF(22.0, 12.0, 5.0, 25.0));  // the stem
}

}  // namespace

QImage DrawLogo(int size) {
    if (size <= 0) {
        return {};
    }
    QImage canvas(size, size, QImage::Format_RGB32);
    canvas.fill(kWhite);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    PaintMark(painter);
    painter.end();
    // Eight bits a pixel on a palette of white, blue, black and their blends.
    return canvas.convertToFormat(QImage::Format_Indexed8, LogoPalette(),
                                  Qt::ThresholdDither | Qt::AvoidDither);
}

QIcon LogoIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(DrawLogo(size)));
    }
    return icon;
}

QPixmap LogoPixmap(qreal device_pixel_ratio) {
    const qreal ratio = device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
    QPixmap pixmap = QPixmap::fromImage(DrawLogo(qRound(kLogoSize * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace tagsmith
