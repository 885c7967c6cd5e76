#pragma once

#include <array>
#include <cstdint>

namespace tagsmith {

// What a byte of the page means to the script writer.
enum class ByteClass : std::uint8_t {
    Plain,           // copied as it is (LF included: only CR ends a line)
    Quote,           // copied with a backslash before it
    CarriageReturn,  // ends a line, together with an LF right after it
};

inline constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    table['"'] = ByteClass::Quote;
    table['\r'] = ByteClass::CarriageReturn;
    return table;
}();

inline ByteClass ClassOf(char byte) {
    return kByteClass[static_cast<unsigned char>(byte)];
}

// The first byte in [begin, end) that is not plain, or end.
const char* FindNextSpecial(const char* begin, const char* end);

}  // namespace tagsmith
