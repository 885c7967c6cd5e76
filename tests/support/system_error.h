#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tagsmith::testing {

// Ends a test's set-up with what failed and the system's reason.
[[noreturn]] inline void FailWithErrno(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace tagsmith::testing
