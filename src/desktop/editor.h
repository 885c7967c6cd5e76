#pragma once

#include <QString>

#include "open_with_shell.h"
#include "process_launcher.h"

namespace tagsmith {

// The editor beside the program, looked up by this name in the program's folder.
inline constexpr char kOwnEditorName[] = "editpads";
// The kind of file whose default application is the desktop's text editor.
inline constexpr char kPlainTextType[] = "text/plain";

// The editor that shows a page or a script, as found on this machine.
struct Editor {
    // Nothing: no program on this machine can show the file but Tagsmith itself.
    enum class Kind { ProgramFolder, DesktopApp, Opener, Nothing };
    Kind kind;
    QString program_or_app_id;  // the program to run; for a DesktopApp, its desktop entry id

    bool operator==(const Editor&) const = default;
};

// The editor for the file at `path`: "editpads" in `program_folder` when it is there, else
// the default application for `mime_type`, else another application registered for the
// file's own type, else the desktop's opener, unless that would start Tagsmith on the
// file (Tagsmith handles pages), and then nothing. Tagsmith is never the choice. Looks
// anew on every call.
Editor ChooseEditor(const QString& program_folder, const QByteArray& path,
                    const QString& mime_type = QLatin1String(kPlainTextType));

// The path as one argument that no program can take for an option: a relative path
// that begins with "-" gets "./" in front; every other path stays as it is.
QByteArray PathArgument(const QByteArray& path);

// Starts `editor` on the file at `path`, detached; false when there is none.
bool StartEditor(const Editor& editor, const QByteArray& path, ProcessLauncher& launcher);

}  // namespace tagsmith
