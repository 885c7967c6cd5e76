/*
 * Passes desktop requests on to the functions that carry them out. Its only state is the process
 * launcher, handed over at construction and owned for the object's life.
 */
#include "system_desktop.h"

#include <QCoreApplication>
#include <QFile>

#include "absolute_folder_of.h"
#include "editor.h"
#include "file_chooser.h"
#include "open_with_shell.h"

namespace tagsmith {

// `launcher` must not be null, as OpenInEditor dereferences it without a check.
SystemDesktop::SystemDesktop(std::unique_ptr<ProcessLauncher> launcher)
    : launcher_(std::move(launcher)) {}

std::optional<QString> SystemDesktop::ChoosePage(QWidget* owner) {
    return RunChooser(owner, PageChooserSettings());
}

void SystemDesktop::OpenInEditor(const QByteArray& path) {
    StartEditor(ChooseEditor(QCoreApplication::applicationDirPath(), path), path, *launcher_);
}

void SystemDesktop::OpenFolderOf(const QByteArray& page_path) {
    OpenWithShell(AbsoluteFolderOf(QFile::decodeName(page_path)));
}

std::unique_ptr<DesktopServices> MakeSystemDesktop() {
    return std::make_unique<SystemDesktop>(MakeSystemLauncher());
}

}  // namespace tagsmith
