#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(TAGSMITH_PORTABLE_SCAN)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && !defined(TAGSMITH_PORTABLE_SCAN) && !defined(TAGSMITH_NARROW_SCAN)
#define TAGSMITH_WIDE_SCAN 1
#include <immintrin.h>
#endif

namespace tagsmith::plain_bytes {

// A script line is copied from its page line a block at a time; only a double quote
// (escaped) and a CR (the end of the line) stop the copy. `Scan` marks those two in a
// block, one bit a byte, so that the formatter takes every mark of a block without a
// branch per mark.
//
// 64 bytes, one bit each in a 64-bit word: on a 300 MB page made of the benchmark's site
// (a mark every 22 bytes) the formatter took 0.063 s of user time, against 0.080 s with
// blocks of 32 bytes and 0.101 s with 16 (medians of 5 runs of the formatter alone).
// AVX2 made the formatter alone 0.057 s against SSE2's 0.064 s, but the whole process built
// for it used as much cpu (0.998 times, 21 pairs): SSE2 serves every x86-64, and AVX-512
// (WideLanes) those that have it.
inline constexpr std::size_t kBlock = 64;

struct Marks {
    std::uint64_t stops = 0;    // a quote or a CR
    std::uint64_t returns = 0;  // a CR
};

// Copies kBlock bytes, in a few wide stores the compiler knows the size of.
inline void CopyBlock(const char* in, char* out) {
    std::memcpy(out, in, kBlock);
}

#if defined(__SSE2__) && !defined(TAGSMITH_PORTABLE_SCAN)

// Four compares of 16 bytes with SSE2, which every x86-64 has.
inline Marks Scan(const char* in) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    Marks marks;
    for (std::size_t at = 0; at < kBlock; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        const __m128i returns = _mm_cmpeq_epi8(bytes, carriage_return);
        const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), returns);
        marks.stops |=
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(stops))) << at;
        marks.returns |=
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(returns)))
            << at;
    }
    return marks;
}

#else

// Elsewhere eight words of eight bytes, each byte marked exactly (no borrow between
// bytes), whatever the byte order.
namespace detail {
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kLowSeven = 0x7f7f7f7f7f7f7f7fULL;

// The eight bytes at `in`, the first in the lowest bits.
inline std::uint64_t LoadInOrder(const char* in) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, in, sizeof word);
    } else {
        for (std::size_t i = 0; i < sizeof word; ++i) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
        }
    }
    return word;
}

// The high bit of each byte of `word` that equals `byte`.
inline std::uint64_t Equal(std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return ~(((x & kLowSeven) + kLowSeven) | x | kLowSeven);
}

// The eight high bits of `high_bits` gathered into the low eight, byte i to bit i: each
// product lands on a bit of its own, so no sum carries.
inline std::uint64_t Gather(std::uint64_t high_bits) {
    return ((high_bits >> 7) * 0x0102040810204080ULL) >> 56;
}
}  // namespace detail

inline Marks Scan(const char* in) {
    Marks marks;
    for (std::size_t at = 0; at < kBlock; at += 8) {
        const std::uint64_t word = detail::LoadInOrder(in + at);
        const std::uint64_t returns = detail::Equal(word, '\r');
        marks.stops |= detail::Gather(detail::Equal(word, '"') | returns) << at;
        marks.returns |= detail::Gather(returns) << at;
    }
    return marks;
}

#endif

// The scan and the copy above, as the formatter's block loop takes them.
struct NarrowLanes {
    static Marks Scan(const char* in) { return plain_bytes::Scan(in); }
    static void CopyBlock(const char* in, char* out) { plain_bytes::CopyBlock(in, out); }
};

#ifdef TAGSMITH_WIDE_SCAN
// AVX-512, where the processor has it: one load, two compares and one store a block, and
// one load and one store for each copy after a mark. The formatter alone on the 300 MB
// page took 0.060 s against SSE2's 0.070 s; the whole process 0.171 s of cpu against
// 0.177 s (0.056 s of user time against 0.071 s, medians of 15 pairs).
struct WideLanes {
    [[gnu::target("avx512f,avx512bw")]] static Marks Scan(const char* in) {
        const __m512i bytes = _mm512_loadu_si512(in);
        const std::uint64_t returns = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
        return {returns | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('"')), returns};
    }
    [[gnu::target("avx512f,avx512bw")]] static void CopyBlock(const char* in, char* out) {
        _mm512_storeu_si512(out, _mm512_loadu_si512(in));
    }
    // Whether this processor, and the system, run AVX-512's byte instructions.
    static bool Available() {
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
};
#endif

}  // namespace tagsmith::plain_bytes
