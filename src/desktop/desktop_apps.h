#pragma once

#include <QString>

#include <optional>

namespace tagsmith {

// The desktop's default application for `mime_type` as its MIME associations name it:
// its entry id, or nothing when none is set, when it needs a terminal, or when it is
// Tagsmith itself (which would convert the file instead of showing it).
std::optional<QString> DefaultAppFor(const QString& mime_type);

// Starts the desktop application `app_id` on the local file `path`, detached; false
// when the entry is missing or the start fails.
bool LaunchApp(const QString& app_id, const QString& path);

}  // namespace tagsmith
