/*
 * Looks for the next quote or CR in two interchangeable ways: memchr per kind with remembered
 * hits, or SSE2 compares of sixteen bytes with a bytewise tail.
 */
#include "byte_class.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tagsmith {

namespace {

const char* Find(const char* from, const char* end, char byte) {
    const void* hit = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return hit == nullptr ? end : static_cast<const char*>(hit);
}

}  // namespace

const char* QuoteOrCrFinder::NextByMemchr(const char* from) {
    // A hit at or after `from` still holds, provided `from` does not go back between calls: with a
    // quote at 3 and a CR at 900, a call from 4 searches again only for the quote.
    if (!searched_ || quote_ < from) {
        quote_ = Find(from, end_, kQuote);
    }
    if (!searched_ || cr_ < from) {
        cr_ = Find(from, end_, kCarriageReturn);
    }
    searched_ = true;
    return std::min(quote_, cr_);
}

#if defined(__SSE2__)

const char* QuoteOrCrFinder::NextBySse2(const char* from) const {
    const __m128i quote = _mm_set1_epi8(kQuote);
    const __m128i cr = _mm_set1_epi8(kCarriageReturn);
    while (end_ - from >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, cr)));
        if (mask != 0) {
            // Hits at bytes 3 and 5 give mask 0x28, whose lowest set bit is 3.
            return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
        from += 16;
    }
    while (from != end_ && ClassOf(*from) == ByteClass::Plain) {
        ++from;
    }
    return from;
}

#endif

}  // namespace tagsmith
