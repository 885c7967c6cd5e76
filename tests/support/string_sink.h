#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "byte_sink.h"

namespace tagsmith::testing {

// Keeps the script writer's bytes in memory, in blocks of a size the test chooses to put
// block ends where it likes.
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

}  // namespace tagsmith::testing
