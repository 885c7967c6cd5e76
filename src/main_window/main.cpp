#include <QApplication>

#include <memory>

#include "command_line.h"
#include "desktop_services.h"
#include "display_guard.h"
#include "main_window.h"
#include "product_identity.h"
#include "tagsmith/standard_streams.h"
#include "tagsmith/termination_signals.h"

int main(int argc, char** argv) {
    // Qt's warnings go to standard error: never into a script that took its number.
    tagsmith::FillClosedStandardStreams();
    // Taken before QApplication removes the arguments that it knows as its own options.
    const std::string command_line = tagsmith::CommandLineBytes(argc, argv);
    if (!tagsmith::DisplayNamed(argc, argv)) {
        tagsmith::EndForWantOfDisplay();
    }
    tagsmith::SetUpSignalsForConverting();
    // Qt's own threads start with the termination signals blocked, so that this thread,
    // which converts, is the one that handles them. Should the window system fail to
    // start meanwhile, the display guard says so in the program's own words.
    const auto app = [&argc, argv] {
        const tagsmith::TerminationSignalsBlocked blocked;
        const tagsmith::DisplayGuard guard;
        return std::make_unique<QApplication>(argc, argv);
    }();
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
