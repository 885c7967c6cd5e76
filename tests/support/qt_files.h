#pragma once

#include <QByteArray>
#include <QString>

#include "files.h"
#include "temp_folder.h"

namespace tagsmith::testing {

// The shared file helpers in the types of Qt code; paths in UTF-8, as the system names files.

inline QString FolderPath(const TempFolder& folder) {
    return QString::fromStdString(folder.Path());
}

inline QString PathIn(const TempFolder& folder, const QString& name) {
    return QString::fromStdString(folder / name.toStdString());
}

inline void WriteFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    WriteFile(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), mode);
}

inline QByteArray ReadFile(const QString& path) {
    return QByteArray::fromStdString(ReadFile(path.toStdString()));
}

}  // namespace tagsmith::testing
