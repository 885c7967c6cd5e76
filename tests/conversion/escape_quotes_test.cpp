#include "escape_quotes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tagsmith {
namespace {

// `line` as EscapeQuotes writes it, into room for the worst case: every byte a quote.
std::string Escaped(const std::string& line) {
    std::string out(2 * line.size(), '?');
    out.resize(static_cast<std::size_t>(EscapeQuotes(line, out.data()) - out.data()));
    return out;
}

TEST(EscapeQuotes, PutsABackslashBeforeEveryDoubleQuoteOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},         {"Hi \"you\"", "Hi \\\"you\\\""}, {"\"", "\\\""},
        {"a\\b", "a\\b"}, {"$x @y 'z'\t", "$x @y 'z'\t"},   {"\\\"", "\\\\\""},
    };
    for (const auto& [line, escaped] : cases) {
        EXPECT_EQ(Escaped(line), escaped) << line;
    }
}

// The text is taken eight bytes at a time: quotes at every place in and across words,
// among bytes a word-wide comparison could mistake for a quote.
TEST(EscapeQuotes, QuotesAtEveryOffsetOfTheWordsAndTheTail) {
    const std::string near_quotes("x\xa2\x21\x23\0\x02\xff", 7);
    for (std::size_t length = 1; length <= 33; ++length) {
        for (std::size_t quote = 0; quote < length; ++quote) {
            for (const std::size_t second : {quote, (quote + 7) % length, length - 1}) {
                std::string line;
                for (std::size_t i = 0; i < length; ++i) {
                    line += near_quotes[i % near_quotes.size()];
                }
                line[quote] = '"';
                line[second] = '"';
                std::string expected;
                for (const char c : line) {
                    expected += c == '"' ? std::string("\\\"") : std::string(1, c);
                }
                EXPECT_EQ(Escaped(line), expected) << line;
            }
        }
    }
}

}  // namespace
}  // namespace tagsmith
