#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace tagsmith {

// A stored coordinate read in the user's number format; nothing when the text is no
// finite number (an empty text included).
std::optional<float> ParseStoredTwips(const QString& text);

// A coordinate as stored: whole twips, plain digits, a minus sign when negative.
QString FormatStoredTwips(int twips);

// The coordinates of a window's place that were centred rather than taken from the store.
struct CentredAxes {
    bool left = false;
    bool top = false;
    QPoint place{};  // where the window was put, the stored coordinates among it
    bool Any() const { return left || top; }
};

// Moves the window to its stored Left and Top, each restored on its own: a missing entry
// centres that coordinate on the window's screen, an entry that is no number leaves it
// where it stood. A place where the window cannot be taken hold of is replaced by
// the centre of the primary screen.
// Returns the coordinates it centred, which are to be centred again once the window's
// frame is known (CentreFrame).
CentredAxes RestoreWindowPosition(QWidget& window);

// True when the title bar that the window manager drew around the shown window shows
// enough on some screen for the user to take hold of it.
bool TitleBarGrabbable(const QWidget& window);

// Centres the window's outer frame, title bar and borders included, on its screen along
// the given axes. Before the window is shown only its client area is known.
void CentreFrame(QWidget& window, CentredAxes axes);

// Stores the window's Left and Top.
void SaveWindowPosition(const QWidget& window);

}  // namespace tagsmith
