#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tagsmith/write_result.h"

namespace tagsmith {

// Where the script writer puts its bytes: it fills a block the sink lends it and hands
// it back full, so each byte is copied once on its way to the file.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    // Takes the first `used` bytes of `filled` (an empty span at the start) and returns
    // the block to fill next, of at least two bytes.
    virtual std::span<char> Exchange(std::span<char> filled, std::size_t used) = 0;

    // The first failure of taking blocks, which stops the reading of the page.
    virtual WriteResult Error() const { return {}; }
};

// Keeps the bytes in memory: the one-call API and the tests, which choose the block
// size to put block ends where they like.
class StringSink final : public ByteSink {
public:
    explicit StringSink(std::size_t block_size = 64 * 1024)
        : block_(std::max<std::size_t>(block_size, 2)) {}

    std::span<char> Exchange(std::span<char> filled, std::size_t used) override {
        text_.append(filled.data(), used);
        return block_;
    }
    const std::string& Text() const { return text_; }

private:
    std::vector<char> block_;
    std::string text_;
};

}  // namespace tagsmith
