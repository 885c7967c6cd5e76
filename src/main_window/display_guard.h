#pragma once

#include <string>

namespace tagsmith {

// The one line the program prints, before it ends with status 1, where it finds no
// graphical display to open its window on; it names the converter as a shell can run it.
std::string NoDisplayMessage();

// True when the environment names a display, or it or Qt's "-platform" option, among the
// first `options_end` arguments, chooses a window-system platform.
bool DisplayNamed(int options_end, const char* const* argv);

// Watches Qt's messages while the application object is made: should the window system
// fail to start, the program prints NoDisplayMessage() and ends with status 1, instead of
// aborting with Qt's own advice. Other messages held meanwhile are passed on afterwards.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// Prints NoDisplayMessage() and ends the program with status 1.
[[noreturn]] void EndForWantOfDisplay();

}  // namespace tagsmith
