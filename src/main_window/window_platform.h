#pragma once

#include <QString>

namespace tagsmith {

// While it lives, Qt is asked for X before Wayland where both may be there (an X server
// beside a Wayland compositor, as XWayland is): only under X can the window's place be
// read and set. An explicit choice, by QT_QPA_PLATFORM or "-platform", stands; the
// environment is put back afterwards, so that the programs that Tagsmith starts choose
// for themselves.
class X11Preferred {
public:
    X11Preferred(int options_end, const char* const* argv);
    ~X11Preferred();
    X11Preferred(const X11Preferred&) = delete;
    X11Preferred& operator=(const X11Preferred&) = delete;

private:
    bool set_ = false;
};

// True when windows on the named Qt platform can be put at a place and tell their place.
bool PlatformPlacesWindows(const QString& platform_name);

}  // namespace tagsmith
