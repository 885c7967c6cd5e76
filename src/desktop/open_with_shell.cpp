#include "open_with_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tagsmith {

void OpenWithShell(const QString& folder) {
    // A failed request shows nothing, as the file manager's own absence would.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace tagsmith
