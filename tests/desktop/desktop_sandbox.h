#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "qt_files.h"
#include "temp_folder.h"

namespace tagsmith::testing {

// A home, configuration and desktop database of the test's own in a temporary folder.
// Made before the QApplication and before any GIO call, since both read these places
// once; so no test sees or changes this machine's settings and MIME associations.
class DesktopSandbox {
public:
    DesktopSandbox() {
        for (const auto& [variable, folder] : kFolders) {
            QDir().mkpath(Path(folder));
            qputenv(variable, QFile::encodeName(Path(folder)));
        }
        // No session bus, no file-system daemon, no platform theme with native dialogs.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + Path("no-bus")));
        qputenv("GIO_USE_VFS", "local");
        qputenv("GSETTINGS_BACKEND", "memory");
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        QFile::setPermissions(Path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(Path("work"));
        QDir::setCurrent(Path("work"));
    }

    // Lets the system's MIME database in, and nothing else of the system's, so that files
    // have their types as on a desktop; before the first type lookup, which reads it once.
    void ShareSystemMimeTypes() const { QFile::link("/usr/share/mime", Path("share/mime")); }

    // Registers an application in the sandbox's desktop database: the entry `id` (named
    // by its id) that runs `exec` and handles `mime_types`, each ended by ';'; `extra`
    // holds further lines of the entry.
    void AddApplication(const QString& id, const QString& exec, const QByteArray& mime_types,
                        const QByteArray& extra = {}) const {
        WriteFile(Applications() + u'/' + id,
                  "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=" +
                      QFile::encodeName(exec) + "\nMimeType=" + mime_types + "\n" + extra);
    }

    // Puts the sandbox's own programs before the system's, for whatever finds them on PATH.
    void PutBinFirstOnPath() const {
        qputenv("PATH", QFile::encodeName(Bin()) + ':' + qgetenv("PATH"));
    }

    // Names a display, as on a desktop: the opener consults the desktop database only
    // where one is named.
    void NameADisplay() const { qputenv("DISPLAY", ":9999"); }

    // A path inside the sandbox, e.g. Path("home").
    QString Path(const QString& name) const { return PathIn(root_, name); }
    QString Home() const { return Path("home"); }
    QString Work() const { return Path("work"); }
    QString Applications() const { return Path("data/applications"); }
    QString ConfigHome() const { return Path("config"); }
    QString Bin() const { return Path("bin"); }

private:
    struct Folder {
        const char* variable;
        const char* folder;
    };
    static constexpr Folder kFolders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_CONFIG_DIRS", "etc-xdg"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_DATA_DIRS", "share"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    TempFolder root_;
};

}  // namespace tagsmith::testing
