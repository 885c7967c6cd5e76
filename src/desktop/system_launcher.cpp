#include <QProcess>

#include "desktop_apps.h"
#include "process_launcher.h"

namespace tagsmith {
namespace {

class SystemLauncher final : public ProcessLauncher {
public:
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }
    bool StartApp(const QString& app_id, const QString& path) override {
        return LaunchApp(app_id, path);
    }
};

}  // namespace

std::unique_ptr<ProcessLauncher> MakeSystemLauncher() {
    return std::make_unique<SystemLauncher>();
}

}  // namespace tagsmith
