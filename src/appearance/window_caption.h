#pragma once

#include <QString>

namespace tagsmith {

// The caption that the main window and the message dialog share.
inline QString WindowCaption() {
    return QStringLiteral("Tagsmith v1.0.0");
}

}  // namespace tagsmith
