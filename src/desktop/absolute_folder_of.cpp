#include "absolute_folder_of.h"

#include <QDir>

namespace tagsmith {

QString AbsoluteFolderOf(const QString& page_path) {
    QString folder = page_path.left(page_path.lastIndexOf(u'/') + 1);
    if (folder.startsWith(u'/')) {
        return folder;
    }
    // A page found through the current folder: name that folder, since the file
    // manager knows nothing of our current folder.
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    return absolute.endsWith(u'/') ? absolute : absolute + u'/';
}

}  // namespace tagsmith
