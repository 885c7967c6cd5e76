#pragma once

#include <cstddef>
#include <span>

namespace tagsmith {

// Where the script writer puts its bytes: it fills a block the sink lends it and hands
// it back full, so each byte is copied once on its way to the file.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    // Takes the first `used` bytes of `filled` (an empty span at the start) and returns
    // the block to fill next, of at least two bytes.
    virtual std::span<char> Exchange(std::span<char> filled, std::size_t used) = 0;
};

}  // namespace tagsmith
