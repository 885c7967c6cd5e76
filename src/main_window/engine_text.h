#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace tagsmith {

// The engine works on bytes as the file system names them; the widgets show text.

inline QString FromEngine(const std::string& text) {
    return QFile::decodeName(QByteArray::fromStdString(text));
}

inline std::string ToEngine(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

}  // namespace tagsmith
