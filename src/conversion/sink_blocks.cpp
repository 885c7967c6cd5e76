// How the script's two sinks take the blocks the formatter fills, the same on every
// system: the spool keeps each, the file writes each (or queues it for its writer).
#include "engine_blocks.h"
#include "file_io.h"
#include "script_file.h"
#include "script_spool.h"

namespace tagsmith {

std::span<char> ScriptSpool::Exchange(std::span<char> filled, std::size_t used) {
    if (!blocks_.empty()) {
        blocks_.back().used = used;
    }
    static_cast<void>(filled);
    // Left uninitialised: every byte handed back is written first.
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(kBlockSize), 0});
    return {blocks_.back().bytes.get(), kBlockSize};
}

std::span<char> ScriptFile::Exchange(std::span<char> filled, std::size_t used) {
    if (writer_) {
        return writer_->Exchange(filled, used);
    }
    if (used > 0 && write_error_ == 0) {
        write_error_ = WriteAll(fd_.Get(), filled.data(), used);
        StartWriteback(used);
    }
    return filled.empty() ? WriteBlock(0) : filled;
}

WriteResult ScriptFile::Error() const {
    const int error = writer_ ? writer_->Error() : write_error_;
    return error == 0 ? WriteResult{} : WriteResult{WriteError::ScriptWrite, error};
}

}  // namespace tagsmith
