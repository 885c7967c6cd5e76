#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace tagsmith {

// What the main window asks of the desktop: a file chooser, a text editor and a file
// manager. Tests of the window put a recorder in its place.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // The desktop's open-file dialog, modal over `owner`; nothing when cancelled.
    virtual std::optional<QString> ChoosePage(QWidget* owner) = 0;

    // Starts the text editor on the file, detached; returns at once.
    virtual void OpenInEditor(const QByteArray& path) = 0;

    // Shows the folder that holds the page in the file manager.
    virtual void OpenFolderOf(const QByteArray& page_path) = 0;
};

// The real desktop of this machine.
std::unique_ptr<DesktopServices> MakeSystemDesktop();

}  // namespace tagsmith
