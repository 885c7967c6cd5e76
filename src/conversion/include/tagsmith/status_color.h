#pragma once

#include <cstdint>

namespace tagsmith {

// The two colours of the status line, as 0xBBGGRR values.
enum class StatusColor : std::uint32_t {
    Blue = 0xFF0000,  // progress and success
    Red = 0x0000FF,   // failure
};

// Red, green and blue parts of a status colour, for toolkits that take them apart.
constexpr std::uint8_t RedOf(StatusColor c) {
    return static_cast<std::uint32_t>(c) & 0xFF;
}
constexpr std::uint8_t GreenOf(StatusColor c) {
    return (static_cast<std::uint32_t>(c) >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(StatusColor c) {
    return (static_cast<std::uint32_t>(c) >> 16) & 0xFF;
}

}  // namespace tagsmith
