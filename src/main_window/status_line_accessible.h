#pragma once

namespace tagsmith {

// Lets screen readers meet the status line as a status bar that reads out its text (the
// label itself tells them of each change). Installs once; later calls do nothing.
void InstallStatusLineAccessibility();

}  // namespace tagsmith
