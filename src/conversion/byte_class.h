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

inline constexpr char kQuote = '"';
inline constexpr char kCarriageReturn = '\r';

inline constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    table[static_cast<unsigned char>(kQuote)] = ByteClass::Quote;
    table[static_cast<unsigned char>(kCarriageReturn)] = ByteClass::CarriageReturn;
    return table;
}();

inline ByteClass ClassOf(char byte) {
    return kByteClass[static_cast<unsigned char>(byte)];
}

// Finds the bytes of a block that are not plain: sixteen at a time against both kinds
// where the processor has SSE2, elsewhere by memchr once per kind, remembering where it
// last saw each so that every byte is scanned once per kind.
class QuoteOrCrFinder {
public:
    QuoteOrCrFinder(const char* begin, const char* end) : end_(end), quote_(begin), cr_(begin) {}

    // The first byte at or after `from` that is not plain, or the end of the block.
    const char* Next(const char* from) {
#if defined(__SSE2__)
        return NextBySse2(from);
#else
        return NextByMemchr(from);
#endif
    }

    // The two ways, each usable on its own (the tests hold them against each other).
    const char* NextByMemchr(const char* from);
#if defined(__SSE2__)
    const char* NextBySse2(const char* from) const;
#endif

private:
    const char* end_;
    const char* quote_;  // the next quote at or after the last search, or end
    const char* cr_;     // likewise for CR
    bool searched_ = false;
};

}  // namespace tagsmith
