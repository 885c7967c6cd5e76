#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tagsmith {

// The program's logo, drawn by our own code: 49 x 49, white, blue and black.
QImage DrawLogo(int size = 49);

// The logo as the window icon.
QIcon LogoIcon();

// The side of the logo as both windows show it, in device-independent pixels.
inline constexpr int kLogoSize = 49;

// The logo for a label at its own size, drawn at the screen's pixel density so that it
// stays sharp on high-DPI screens.
QPixmap LogoPixmap(qreal device_pixel_ratio = 1.0);

}  // namespace tagsmith
