#pragma once

namespace tagsmith {

// The name of Tagsmith's desktop entry without ".desktop"; also its icon's name. The
// window announces it through QGuiApplication::setDesktopFileName so that the desktop
// matches the running window with the installed entry.
inline constexpr char kDesktopFileName[] = "example.tagsmith.Tagsmith";

// The entry's file name, as GIO names an application.
inline constexpr char kDesktopAppId[] = "example.tagsmith.Tagsmith.desktop";

}  // namespace tagsmith
