#pragma once

namespace tagsmith {

// Opens /dev/null on each of descriptors 0, 1 and 2 that the process was started
// without, so that no page or script the engine opens takes its number and receives
// what is written to standard output or standard error.
void FillClosedStandardStreams();

}  // namespace tagsmith
