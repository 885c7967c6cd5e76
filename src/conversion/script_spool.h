#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "byte_sink.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// Holds a whole script in memory, block by block, until it is known to be complete: a
// stream that receives a script (a pipe, a terminal) can take nothing back.
class ScriptSpool final : public ByteSink {
public:
    std::span<char> Exchange(std::span<char> filled, std::size_t used) override;

    // Writes the script to `out`. When a write fails, a regular file that was written at
    // its end is cut back to where it ended, so that it never holds part of a script.
    WriteResult WriteTo(int out) const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t used = 0;
    };
    std::vector<Block> blocks_;
};

}  // namespace tagsmith
