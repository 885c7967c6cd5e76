#include "open_with_shell.h"

namespace tagsmith {

QByteArray LocalFileAddress(const QByteArray& path) {
    return "file://" + path.toPercentEncoding("/");
}

void OpenWithShell(const QByteArray& path, ProcessLauncher& launcher) {
    // A failed request shows nothing, as the file manager's own absence would.
    static_cast<void>(
        launcher.StartProgram(QLatin1String(kOpenerProgram), {LocalFileAddress(path)}));
}

}  // namespace tagsmith
