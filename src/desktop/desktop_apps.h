#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tagsmith {

// The desktop's default application for `mime_type` as its MIME associations name it:
// its entry id, or nothing when none is set, when it needs a terminal, or when it is
// Tagsmith itself (which would convert the file instead of showing it).
std::optional<QString> DefaultAppFor(const QString& mime_type);

// The content type of the file at `path` as the desktop tells it from the name alone.
QByteArray ContentTypeOf(const QByteArray& path);

// The first application the desktop registers for the content type `type`, by its
// default first, that is neither Tagsmith nor a console program; nothing when there is none.
std::optional<QString> OtherAppForType(const QByteArray& type);

// True when the desktop's default application for the type of the file at `path`, told
// by its name (`type`, as ContentTypeOf tells it) or by its content, is Tagsmith, so that
// a general opener could start Tagsmith on it.
bool OpensWithTagsmith(const QByteArray& path, const QByteArray& type);

// Starts the desktop application `app_id` on the local file `path`, detached; false
// when the entry is missing or the start fails.
bool LaunchApp(const QString& app_id, const QByteArray& path);

}  // namespace tagsmith
