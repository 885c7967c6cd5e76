#pragma once

#include <QString>

#include "product_identity.h"

namespace tagsmith {

// The caption that the main window and the message dialog share.
inline QString WindowCaption() {
    return QString::fromLatin1(product::kName) + QLatin1String(" v") +
           QString::fromLatin1(product::kVersion);
}

}  // namespace tagsmith
