#pragma once

#include <QString>

namespace tagsmith::testing {

// Whether this program sees the fonts of a fresh install without recommended packages, as
// set up before main(): empty where the compatible font lives, only DejaVu's core faces.
// When not, why not (a mount namespace needs the administrator's rights).
bool FreshInstallFontsShown();
QString FreshInstallFontsFailure();

}  // namespace tagsmith::testing
