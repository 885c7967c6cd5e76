#include <QApplication>

#include "command_line.h"
#include "desktop_services.h"
#include "main_window.h"
#include "product_identity.h"

int main(int argc, char** argv) {
    // Taken before QApplication removes the arguments that it knows as its own options.
    const QString command_line = tagsmith::CommandLineText(argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(tagsmith::product::kName));
    QApplication::setApplicationName(QString::fromLatin1(tagsmith::product::kName));
    QApplication::setApplicationVersion(QString::fromLatin1(tagsmith::product::kVersion));
    // Lets the desktop match the window with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(tagsmith::product::kAppId));

    const auto desktop = tagsmith::MakeSystemDesktop();
    tagsmith::MainWindow window(*desktop);
    window.Start(command_line);
    if (window.Ended()) {
        return 0;
    }
    return QApplication::exec();
}
