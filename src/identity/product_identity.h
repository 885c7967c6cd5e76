#pragma once

#include <string_view>

// Who Tagsmith is, in one place: the script's banner, the about text, --version, the
// desktop entry, the metadata and the package all take it from here (CMake reads this
// file too, so keep each value on one line of its own).
namespace tagsmith::product {

inline constexpr char kName[] = "Tagsmith";
inline constexpr char kVersion[] = "1.0.0";
inline constexpr char kAuthorName[] = "The Tagsmith Team";
inline constexpr char kAuthorEmail[] = "team@tagsmith.example";

// The application's id: the desktop entry's and the icon's name without an extension.
inline constexpr char kAppId[] = "example.tagsmith.Tagsmith";
// The desktop entry's file name, as GIO names an application.
inline constexpr char kDesktopEntry[] = "example.tagsmith.Tagsmith.desktop";

static_assert(std::string_view(kDesktopEntry).substr(0, sizeof kAppId - 1) == kAppId &&
              std::string_view(kDesktopEntry).substr(sizeof kAppId - 1) == ".desktop");

}  // namespace tagsmith::product
