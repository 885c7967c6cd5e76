#pragma once

#include <QByteArray>

namespace tagsmith {

// The folder that holds the page, as the file system's bytes: its path up to and
// including the last "/". A path without a folder, or with a relative one, is taken from
// the current folder, where the page was found. The answer is absolute and ends in "/".
QByteArray AbsoluteFolderOf(const QByteArray& page_path);

}  // namespace tagsmith
