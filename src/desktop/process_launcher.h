#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace tagsmith {

// Starts outside programs, detached: the caller never waits for them. Tests put a
// recorder in its place so that nothing starts on the desktop.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts `program` with `arguments`, each handed over as one argument, no shell between.
    // The arguments are the file system's bytes, handed over exactly.
    virtual bool StartProgram(const QString& program, const QList<QByteArray>& arguments) = 0;

    // Starts the desktop application named by its entry id (e.g. "org.gnome.TextEditor.desktop")
    // on the local file `path`.
    virtual bool StartApp(const QString& app_id, const QByteArray& path) = 0;
};

// The launcher that really starts processes.
std::unique_ptr<ProcessLauncher> MakeSystemLauncher();

}  // namespace tagsmith
