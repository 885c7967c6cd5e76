/*
 * Keeps a page path up to its last slash, prefixing the current folder when relative: "a.html" in
 * "/srv" gives "/srv/".
 */
#include "folder_of.h"

#include <QDir>

namespace tagsmith {

QString FolderOf(const QString& page_path) {
    const QString folder = page_path.left(page_path.lastIndexOf(u'/') + 1);
    if (folder.startsWith(u'/')) {
        return folder;
    }
    QString current = QDir::currentPath();
    if (!current.endsWith(u'/')) {
        current += u'/';
    }
    return current + folder;
}

}  // namespace tagsmith
