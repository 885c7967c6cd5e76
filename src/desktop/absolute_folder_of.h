#pragma once

#include <QString>

namespace tagsmith {

// The folder that holds the page: its path up to and including the last "/". A path
// without a folder, or with a relative one, is taken from the current folder, where
// the page was found. The answer is absolute and ends in "/".
QString AbsoluteFolderOf(const QString& page_path);

}  // namespace tagsmith
