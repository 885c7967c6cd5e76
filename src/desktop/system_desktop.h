#pragma once

#include <memory>

#include "desktop_services.h"
#include "process_launcher.h"

namespace tagsmith {

// The desktop services of this machine: the open-file dialog, the text editor found
// anew on every request, and the file manager.
class SystemDesktop final : public DesktopServices {
public:
    explicit SystemDesktop(std::unique_ptr<ProcessLauncher> launcher);

    std::optional<QString> ChoosePage(QWidget* owner) override;
    void OpenInEditor(const QByteArray& path) override;
    void OpenFolderOf(const QByteArray& page_path) override;

private:
    std::unique_ptr<ProcessLauncher> launcher_;
};

}  // namespace tagsmith
