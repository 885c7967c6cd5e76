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

// True when some part of the title bar of a window whose outer frame is `frame` lies on
// one of the available screens, so that the user can reach it and drag the window.
bool TitleBarReachable(const QRect& frame, int title_bar_height);

// Moves the window to its stored Left and Top, each restored on its own: a missing entry
// centres that coordinate on the window's screen, an entry that is no number leaves it
// where it stood. A place that leaves the title bar out of reach is replaced by the
// centre of the primary screen.
void RestoreWindowPosition(QWidget& window);

// Stores the window's Left and Top.
void SaveWindowPosition(const QWidget& window);

}  // namespace tagsmith
