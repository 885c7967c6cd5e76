#pragma once

#include <QByteArray>

#include "process_launcher.h"

namespace tagsmith {

// The desktop's own opener: it shows a folder in the file manager, and a file in the
// application the desktop has for its type (for when no text editor is configured).
inline constexpr char kOpenerProgram[] = "xdg-open";

// The address of the local file or folder at the absolute `path`: every byte but the
// letters, digits, "-._~" and "/" percent-encoded, so that any bytes survive.
QByteArray LocalFileAddress(const QByteArray& path);

// Asks the desktop to open the folder (or file) at the absolute `path` in its file
// manager, detached; returns at once.
void OpenWithShell(const QByteArray& path, ProcessLauncher& launcher);

}  // namespace tagsmith
