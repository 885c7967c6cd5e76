#include "page_read.h"

#include <cerrno>

#include "engine_blocks.h"
#include "file_io.h"

namespace tagsmith {

// Reads the page from `bytes_read` to its end, block by block on this thread: a page
// that fits one block takes one read. A thread of its own for reading cost a 300 MB page
// 16% more cpu for 6% less wall time, since the page is copied from memory, not waited
// for.
WriteResult FeedRead(int page, off_t size, ScriptFormatter& formatter, const ByteSink& script,
                     off_t& bytes_read) {
    const std::span<char> block = ReadBlock(0);
    for (;;) {
        const ssize_t got = ReadSome(page, block, bytes_read);
        if (got < 0) {
            return {WriteError::PageRead, errno};
        }
        if (got == 0) {
            return {};
        }
        bytes_read += static_cast<off_t>(got);
        formatter.Feed({block.data(), static_cast<std::size_t>(got)});
        if (auto result = script.Error(); !result.Ok()) {
            return result;
        }
        // All the size told: the read that would find the end is saved (a page that
        // grows meanwhile is caught by its status afterwards).
        if (size > 0 && bytes_read == size) {
            return {};
        }
    }
}

}  // namespace tagsmith
