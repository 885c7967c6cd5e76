#include "editor.h"

#include <QByteArray>
#include <QFileInfo>

#include "desktop_apps.h"
#include "opener_target.h"

namespace tagsmith {

Editor ChooseEditor(const QString& program_folder, const QByteArray& path,
                    const QString& mime_type) {
    const QString own_editor = program_folder + u'/' + QLatin1String(kOwnEditorName);
    if (QFileInfo(own_editor).isFile()) {
        return {Editor::Kind::ProgramFolder, own_editor};
    }
    if (const auto app = DefaultAppFor(mime_type)) {
        return {Editor::Kind::DesktopApp, *app};
    }
    const QByteArray type = ContentTypeOf(path);
    if (const auto app = OtherAppForType(type)) {
        return {Editor::Kind::DesktopApp, *app};
    }
    // GIO may see no type where the opener, asking xdg-mime, sees a page.
    if (OpensWithTagsmith(path, type) || OpenerStartsTagsmith(path)) {
        return {Editor::Kind::Nothing, QString()};
    }
    return {Editor::Kind::Opener, QLatin1String(kOpenerProgram)};
}

QByteArray PathArgument(const QByteArray& path) {
    return path.startsWith('-') ? "./" + path : path;
}

bool StartEditor(const Editor& editor, const QByteArray& path, ProcessLauncher& launcher) {
    // Neither "editpads" nor the opener is known to take "--", so the path is made
    // option-proof instead; a desktop application gets it absolute from GIO.
    if (editor.kind == Editor::Kind::Nothing) {
        return false;
    }
    if (editor.kind == Editor::Kind::DesktopApp) {
        return launcher.StartApp(editor.program_or_app_id, path);
    }
    return launcher.StartProgram(editor.program_or_app_id, {PathArgument(path)});
}

}  // namespace tagsmith
