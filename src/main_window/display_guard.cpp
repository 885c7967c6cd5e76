/*
 * Ends the program with a plain message when Qt finds no display. DisplayNamed can be asked before
 * Qt starts; a DisplayGuard then replaces Qt's message handler for its lifetime, so that a fatal
 * message ends the program while others wait in a shared list until the destructor replays them.
 */
#include "display_guard.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "converter_command.h"

namespace tagsmith {
namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
};

// Qt's handler is a plain function with no object behind it, so this state is static and only one
// guard may live at a time.
std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        EndForWantOfDisplay();
    }
    Held().push_back({type, text});
}

}  // namespace

std::string NoDisplayMessage() {
    return "tagsmith: needs a graphical display; without one, \"" + ConverterCommand() +
           " PAGE\" converts the page\n";
}

bool DisplayNamed(int options_end, const char* const* argv) {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            return true;
        }
    }
    for (int i = 1; i < options_end; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

DisplayGuard::DisplayGuard() {
    Previous() = qInstallMessageHandler(HoldOrEnd);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(Previous());
    // The former handler must be back before this replay, or HoldOrEnd would catch each message
    // again.
    for (const HeldMessage& message : std::exchange(Held(), {})) {
        qt_message_output(message.type, QMessageLogContext(), message.text);
    }
}

void EndForWantOfDisplay() {
    std::fputs(NoDisplayMessage().c_str(), stderr);
    std::fflush(stderr);
    // At once: the half-made application object must not run its clean-up.
    std::_Exit(1);
}

}  // namespace tagsmith
