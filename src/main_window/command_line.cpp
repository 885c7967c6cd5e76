#include "command_line.h"

#include <QFile>
#include <QStringList>

namespace tagsmith {

QString CommandLineText(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    QString text = arguments.join(QLatin1Char(' '));
#ifdef Q_OS_WIN
    // Names are not case-sensitive there.
    return text.toLower();
#else
    return text;
#endif
}

}  // namespace tagsmith
