#pragma once

#include <QString>

namespace tagsmith {

// Asks the desktop to open the folder (or file) in its file manager; returns at once.
void OpenWithShell(const QString& folder);

}  // namespace tagsmith
