#include <QApplication>

#include <cstdio>
#include <memory>

#include "command_line.h"
#include "desktop_services.h"
#include "display_guard.h"
#include "main_window.h"
#include "product_identity.h"
#include "tagsmith/standard_streams.h"
#include "tagsmith/termination_signals.h"
#include "window_platform.h"

namespace {

// "--help" and "--version" answer on standard output, with or without a display.
int AnswerOwnOption(tagsmith::OwnOption option) {
    if (option == tagsmith::OwnOption::Help) {
        std::fputs(tagsmith::kWindowUsage, stdout);
    } else {
        std::printf("tagsmith (%s) %s\n", tagsmith::product::kName, tagsmith::product::kVersion);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's warnings go to standard error: never into a script that took its number.
    tagsmith::FillClosedStandardStreams();
    const tagsmith::ArgumentSplit split = tagsmith::SplitArguments(argc, argv);
    if (split.own != tagsmith::OwnOption::None) {
        return AnswerOwnOption(split.own);
    }
    if (!tagsmith::DisplayNamed(split.options_end, argv)) {
        tagsmith::EndForWantOfDisplay();
    }
    tagsmith::SetUpSignalsForConverting();
    // Qt sees only the options before "--", and takes its own out of them in place.
    int toolkit_argc = split.options_end;
    // Qt's own threads start with the termination signals blocked, so that this thread,
    // which converts, is the one that handles them. Should the window system fail to
    // start meanwhile, the display guard says so in the program's own words.
    const auto app = [&toolkit_argc, argv, &split] {
        const tagsmith::TerminationSignalsBlocked blocked;
        const tagsmith::DisplayGuard guard;
        const tagsmith::X11Preferred x11(split.options_end, argv);
        return std::make_unique<QApplication>(toolkit_argc, argv);
    }();
    const std::vector<const char*> page =
        tagsmith::PageArguments(toolkit_argc, argv, argc, argv, split);
    const std::string command_line =
        tagsmith::CommandLineBytes(static_cast<int>(page.size()), page.data());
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
