#include "engine_blocks.h"

#include <array>
#include <memory>

namespace tagsmith {

std::span<char> EngineBlock(std::size_t index) {
    // Per thread, so that conversions on several threads never share a block.
    thread_local std::array<std::unique_ptr<char[]>, kReadBlocks + kWriteBlocks> blocks;
    auto& block = blocks.at(index);
    if (!block) {
        block.reset(new char[kBlockSize]);  // left uninitialised: every byte is written first
    }
    return {block.get(), kBlockSize};
}

}  // namespace tagsmith
