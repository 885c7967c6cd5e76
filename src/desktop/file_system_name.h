#pragma once

#include <QByteArray>
#include <QString>

namespace tagsmith {

// The bytes by which the file system names the file that Qt shows as the absolute `path`.
// Qt reads names as UTF-8 and puts U+FFFD for every byte that is none, so a name in any
// other encoding cannot be encoded back; each such component is found again among its
// folder's entries as the one entry that reads the same. Where none or several do, no
// guess is made: the answer is the path encoded as it reads, which names nothing or the
// file the user sees.
QByteArray FileSystemNameOf(const QString& path);

}  // namespace tagsmith
