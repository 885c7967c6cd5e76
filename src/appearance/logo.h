#pragma once

#include <QIcon>
#include <QImage>

namespace tagsmith {

// The program's logo, drawn by our own code: 49 x 49, white, blue and black.
QImage DrawLogo(int size = 49);

// The logo as the window icon.
QIcon LogoIcon();

}  // namespace tagsmith
