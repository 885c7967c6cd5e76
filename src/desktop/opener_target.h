#pragma once

#include <QByteArray>

namespace tagsmith {

// True when the desktop's opener, asked to open the file at `path`, would start Tagsmith
// on it. Asked as the opener itself decides, through xdg-mime: it tells the file's type
// with the desktop's own tools (by its content where no MIME database is readable) and
// names the default application for that type.
bool OpenerStartsTagsmith(const QByteArray& path);

}  // namespace tagsmith
