#include "engine_blocks.h"

#include <array>
#include <memory>

namespace tagsmith {

std::span<char> EngineBlock(std::size_t index) {
    // Per thread, so that conversions on several threads never share a block.
    thread_local std::array<std::unique_ptr<char[]>, kReadBlocks + kWriteBlocks> blocks;
    const std::size_t size = index < kReadBlocks ? kBlockSize : kWriteBlockSize;
    auto& block = blocks.at(index);
    if (!block) {
        block.reset(new char[size]);  // left uninitialised: every byte is written first
    }
    return {block.get(), size};
}

}  // namespace tagsmith
