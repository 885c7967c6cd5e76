#include "window_platform.h"

#include <QtGlobal>

#include <cstring>

namespace tagsmith {

namespace {

// X first; in a Wayland session, should no X server answer, Wayland. Outside one, Wayland
// is not tried at all: its library would print its own complaint beside the program's.
constexpr char kXBeforeWayland[] = "xcb;wayland";
constexpr char kXOnly[] = "xcb";

// Qt's platforms whose windows are placed by the compositor alone.
constexpr const char* kUnplacedPlatforms[] = {"wayland", "wayland-egl", "wayland-xcomposite-egl",
                                              "wayland-xcomposite-glx"};

bool PlatformChosen(int options_end, const char* const* argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return true;
    }
    for (int i = 1; i < options_end; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

X11Preferred::X11Preferred(int options_end, const char* const* argv) {
    if (!PlatformChosen(options_end, argv) && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        const bool wayland_session = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        set_ = qputenv("QT_QPA_PLATFORM", wayland_session ? kXBeforeWayland : kXOnly);
    }
}

X11Preferred::~X11Preferred() {
    if (set_) {
        qunsetenv("QT_QPA_PLATFORM");
    }
}

bool PlatformPlacesWindows(const QString& platform_name) {
    for (const char* unplaced : kUnplacedPlatforms) {
        if (platform_name == QLatin1String(unplaced)) {
            return false;
        }
    }
    return true;
}

}  // namespace tagsmith
