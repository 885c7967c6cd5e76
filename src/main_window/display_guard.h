#pragma once

namespace tagsmith {

// The one line the program prints, before it ends with status 1, where it finds no
// graphical display to open its window on.
inline constexpr char kNoDisplayMessage[] =
    "tagsmith: needs a graphical display; without one, \"tagsmith-convert PAGE\" converts the "
    "page\n";

// True when the environment names a display, or it or Qt's "-platform" option chooses a
// window-system platform.
bool DisplayNamed(int argc, const char* const* argv);

// Watches Qt's messages while the application object is made: should the window system
// fail to start, the program prints kNoDisplayMessage and ends with status 1, instead of
// aborting with Qt's own advice. Other messages held meanwhile are passed on afterwards.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// Prints kNoDisplayMessage and ends the program with status 1.
[[noreturn]] void EndForWantOfDisplay();

}  // namespace tagsmith
