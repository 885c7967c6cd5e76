/*
 * Checks that the searches of SpecialFinder stop at the very bytes that ClassOf marks as special.
 * The table is first checked for all 256 byte values, then serves as the reference for walks over
 * random blocks. Where SSE2 is not available, both walks go by memchr.
 */
#include "byte_class.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tagsmith {
namespace {

// Walks the block from special to special, as the script writer does.
std::vector<std::size_t> SpecialsFound(const std::string& block, bool by_memchr) {
    const char* begin = block.data();
    const char* end = begin + block.size();
    // One finder serves the whole walk and p only moves forward, so whatever it keeps from one
    // call to the next is tested too.
    SpecialFinder finder(begin, end);
    std::vector<std::size_t> found;
    for (const char* p = begin; p != end;) {
#if defined(__SSE2__)
        const char* hit = by_memchr ? finder.NextByMemchr(p) : finder.NextBySse2(p);
#else
        const char* hit = finder.NextByMemchr(p);
        (void)by_memchr;
#endif
        if (hit == end) {
            break;
        }
        found.push_back(static_cast<std::size_t>(hit - begin));
        // After a special in the last byte p equals end, which ends the loop.
        p = hit + 1;
    }
    return found;
}

std::vector<std::size_t> SpecialsByTable(const std::string& block) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (ClassOf(block[i]) != ByteClass::Plain) {
            found.push_back(i);
        }
    }
    return found;
}

TEST(ByteClass, OnlyQuoteAndCarriageReturnAreSpecial) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto expected = byte == '"'    ? ByteClass::Quote
                              : byte == '\r' ? ByteClass::CarriageReturn
                                             : ByteClass::Plain;
        // Where char is signed, bytes from 128 up arrive here as negative values.
        EXPECT_EQ(ClassOf(static_cast<char>(byte)), expected) << byte;
    }
}

TEST(SpecialFinder, EveryWayFindsWhatTheTableMarks) {
    std::mt19937 random(12345);
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // five characters.
    const std::string alphabet = std::string("ab\"\r\n\0\xff", 7);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 79, so empty blocks and tails shorter than 16 bytes come up.
        std::string block(random() % 80, 'x');
        for (auto& byte : block) {
            if (random() % 4 == 0) {
                byte = alphabet[random() % alphabet.size()];
            }
        }
        const auto expected = SpecialsByTable(block);
        EXPECT_EQ(SpecialsFound(block, true), expected) << block;
        EXPECT_EQ(SpecialsFound(block, false), expected) << block;
    }
}

}  // namespace
}  // namespace tagsmith
