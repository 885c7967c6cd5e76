#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "byte_sink.h"
#include "escape_quotes.h"

namespace tagsmith {

// Turns a page, fed in blocks of any size, into its script: the banner and header
// first, then one print line per page line. Memory stays at the sink's block whatever
// the length of a line.
class ScriptFormatter {
public:
    // Starts the script with the banner and the header line.
    explicit ScriptFormatter(ByteSink& sink);

    void Feed(std::string_view block);

    // Ends a last line that has no line end, and hands the sink what is left.
    void Finish();

private:
    // Converts from `p` while the block has room for the largest step: whole blocks of
    // the page with no branch per quote or per line, then byte by byte near the end of
    // the page or of the sink's block; no call either way. Returns where it stopped.
    const char* FeedWithRoom(const char* p, const char* end);
    // Converts one run up to and including its CR, across blocks; returns what follows.
    const char* FeedOneRun(const char* p, const char* end);
    void OpenLine();
    void EndLine();
    // The common case, a piece that fits the block, is copied here without a call.
    void Append(std::string_view bytes) {
        if (bytes.size() <= block_.size() - used_) {
            std::memcpy(block_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            AppendAcrossBlocks(bytes);
        }
    }
    void AppendAcrossBlocks(std::string_view bytes);

    // Likewise for a run of text, which may double in length when escaped.
    void AppendEscaped(std::string_view text) {
        if (text.size() <= (block_.size() - used_) / 2) {
            used_ =
                static_cast<std::size_t>(EscapeQuotes(text, block_.data() + used_) - block_.data());
        } else {
            AppendEscapedAcrossBlocks(text);
        }
    }
    void AppendEscapedAcrossBlocks(std::string_view text);
    void HandOver();

    ByteSink& sink_;
    std::span<char> block_;
    std::size_t used_ = 0;
    bool in_line_ = false;         // the print of the current line has begun
    bool skip_line_feed_ = false;  // the last block ended in a CR
};

}  // namespace tagsmith
