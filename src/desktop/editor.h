#pragma once

#include <QString>

#include "process_launcher.h"

namespace tagsmith {

// The editor beside the program, looked up by this name in the program's folder.
inline constexpr char kOwnEditorName[] = "editpads";
// The desktop's own opener, for when no text editor is configured.
inline constexpr char kOpenerProgram[] = "xdg-open";
// The kind of file whose default application is the desktop's text editor.
inline constexpr char kPlainTextType[] = "text/plain";

// The editor that shows a page or a script, as found on this machine.
struct Editor {
    enum class Kind { ProgramFolder, DesktopApp, Opener };
    Kind kind;
    QString program_or_app_id;  // the program to run; for a DesktopApp, its desktop entry id

    bool operator==(const Editor&) const = default;
};

// "editpads" in `program_folder` when it is there, else the default application for
// `mime_type`, else the desktop's opener. Looks anew on every call.
Editor ChooseEditor(const QString& program_folder,
                    const QString& mime_type = QLatin1String(kPlainTextType));

// The path as one argument that no program can take for an option: a relative path
// that begins with "-" gets "./" in front; every other path stays as it is.
QString PathArgument(const QString& path);

// Starts `editor` on the file at `path`, detached.
bool StartEditor(const Editor& editor, const QString& path, ProcessLauncher& launcher);

}  // namespace tagsmith
