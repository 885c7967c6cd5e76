#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <array>

namespace tagsmith::testing {

// Widths in pixels that Tahoma 8.25 pt gives these texts at 96 dpi: the main window's
// self-sizing labels, as their design measured them.
struct TahomaWidth {
    const char* row;
    const char* text;
    bool bold;
    int pixels;
};

inline constexpr std::array kTahomaWidths{
    TahomaWidth{"path caption", "Path to HTML: ", false, 71},
    TahomaWidth{"second note line", " in the same directory as your HTML file.", false, 193},
    TahomaWidth{"bold title", "Convert your HTML pages to PERL Page Paint Script", true, 289},
};

// How far a width may stray and still count as Tahoma's metrics.
inline constexpr double kWidthTolerance = 0.05;

// The one-line labels of the design are 13 pixels high: a line of the font must fit.
inline constexpr int kLabelLineHeight = 13;

inline bool ScreenIs96Dpi() {
    return qFuzzyCompare(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
}

inline int WidthIn(QFont font, const TahomaWidth& sample) {
    font.setBold(sample.bold);
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(sample.text));
}

}  // namespace tagsmith::testing
