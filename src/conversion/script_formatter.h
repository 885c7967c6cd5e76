#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "byte_sink.h"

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
    void OpenLine();
    void EndLine();
    void Append(std::string_view bytes);
    void AppendEscaped(std::string_view text);
    void HandOver();

    ByteSink& sink_;
    std::span<char> block_;
    std::size_t used_ = 0;
    bool in_line_ = false;         // the print of the current line has begun
    bool skip_line_feed_ = false;  // the last block ended in a CR
};

// The whole script of a page held in memory.
std::string FormatScript(std::string_view page);

}  // namespace tagsmith
