#pragma once

#include <string>

namespace tagsmith {

// How a shell runs the window-less converter: its bare name where PATH finds it, otherwise
// its path beside this program (as installed) or in the build folder's layout, so that the
// advice works before installing too.
std::string ConverterCommand();

}  // namespace tagsmith
