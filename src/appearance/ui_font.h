#pragma once

#include <QFont>

namespace tagsmith {

// Tahoma 8.25 pt, or the deliberately chosen fallback where the system has no Tahoma.
// Loads the fallback font file on first use; call after the QApplication exists.
QFont UiFont();

// The tiny font of the hidden focus holders.
QFont FocusHolderFont();

}  // namespace tagsmith
