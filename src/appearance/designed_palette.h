#pragma once

#include <QPalette>

namespace tagsmith {

// The classic light system colours that both windows are designed in: a light grey face,
// black text, white boxes. Both windows take it whatever the desktop's theme, so that the
// white header band, the blue status line and the blue about link keep their contrast.
QPalette DesignedPalette();

}  // namespace tagsmith
