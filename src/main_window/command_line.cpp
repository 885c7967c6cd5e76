#include "command_line.h"

#include <QByteArray>
#include <QFile>

namespace tagsmith {

std::string CommandLineBytes(int argc, const char* const* argv) {
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        bytes += i > 1 ? " " : "";
        bytes += argv[i];
    }
    return bytes;
}

QString CommandLineText(int argc, const char* const* argv) {
    QString text = QFile::decodeName(QByteArray::fromStdString(CommandLineBytes(argc, argv)));
#ifdef Q_OS_WIN
    // Names are not case-sensitive there.
    return text.toLower();
#else
    return text;
#endif
}

}  // namespace tagsmith
