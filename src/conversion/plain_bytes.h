#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(TAGSMITH_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

namespace tagsmith::plain_bytes {

// A script line is copied from its page line a chunk at a time; only a double quote
// (escaped) and a CR (the end of the line) stop the copy. `CopyChunk` copies kChunk
// bytes and marks those two; `FirstMarked` gives the offset of the first one marked.

#if defined(__SSE2__) && !defined(TAGSMITH_PORTABLE_SCAN)

// 16 bytes with SSE2, which every x86-64 has: on a 300 MB page made of the benchmark's
// site, 0.136 s of user time against 0.147 s with the eight-byte words below (medians of
// 11 whole processes). Both took it down from 0.176 s with memchr for the CR and a call
// per line and per quote.
inline constexpr std::size_t kChunk = 16;

inline std::uint32_t CopyChunk(const char* in, char* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
    const __m128i returns = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(quotes, returns)));
}

inline std::size_t FirstMarked(std::uint32_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks));
}

#else

// Elsewhere eight bytes in a word, each byte marked exactly (no borrow between bytes).
inline constexpr std::size_t kChunk = 8;

namespace detail {
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLowSeven = 0x7f7f7f7f7f7f7f7fULL;

// The high bit of each byte of `word` that equals `byte`.
inline std::uint64_t Equal(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ~(((x & kLowSeven) + kLowSeven) | x | kLowSeven);
}
}  // namespace detail

inline std::uint64_t CopyChunk(const char* in, char* out) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, kChunk);
    std::memcpy(out, in, kChunk);
    return detail::Equal(word, '"') | detail::Equal(word, '\r');
}

inline std::size_t FirstMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
    }
}

#endif

}  // namespace tagsmith::plain_bytes
