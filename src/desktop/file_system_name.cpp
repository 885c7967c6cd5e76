/*
 * Tries the whole path in Qt's own encoding first and, for an absolute path, walks it from the
 * root when nothing bears that name. The walk settles one component at a time, lists a folder only
 * where the plain encoding is missing, and drops what it has found at the first component it
 * cannot settle.
 */
#include "file_system_name.h"

#include <QFile>
#include <QList>

#include <dirent.h>
#include <sys/stat.h>

namespace tagsmith {
namespace {

// lstat does not follow a final link, so a dangling link still counts as there.
bool Exists(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// The entries of `folder` whose names read as `name`.
QList<QByteArray> EntriesReadingAs(const QByteArray& folder, const QString& name) {
    QList<QByteArray> found;
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray entry_name(entry->d_name);
        if (QFile::decodeName(entry_name) == name) {
            found << entry_name;
        }
    }
    ::closedir(listing);
    return found;
}

}  // namespace

QByteArray FileSystemNameOf(const QString& path) {
    QByteArray as_read = QFile::encodeName(path);
    if (Exists(as_read) || !path.startsWith(u'/')) {
        return as_read;
    }
    QByteArray found;
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray folder = found.isEmpty() ? QByteArray("/") : found;
        const QByteArray plain = found + '/' + QFile::encodeName(component);
        if (Exists(plain)) {
            found = plain;
            continue;
        }
        const QList<QByteArray> entries = EntriesReadingAs(folder, component);
        // Two entries such as "a\xE9" and "a\xE8" both read as "a" and U+FFFD, so neither is
        // chosen.
        if (entries.size() != 1) {
            return as_read;
        }
        found += '/' + entries.front();
    }
    return found.isEmpty() ? as_read : found;
}

}  // namespace tagsmith
