#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"

namespace tagsmith {

// Turns a page, fed in blocks of any size, into its script: the banner and header
// first, then one print line per page line. Memory stays constant whatever the
// length of a line.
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

    // Collects the small pieces so that the sink sees few, large writes.
    void Append(std::string_view bytes) {
        if (bytes.size() <= out_.size() - used_) {
            std::memcpy(out_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            AppendSlow(bytes);
        }
    }
    void AppendSlow(std::string_view bytes);
    void Flush();

    ByteSink& sink_;
    std::vector<char> out_;
    std::size_t used_ = 0;
    bool in_line_ = false;         // the print of the current line has begun
    bool skip_line_feed_ = false;  // the last block ended in a CR
};

// The whole script of a page held in memory.
std::string FormatScript(std::string_view page);

}  // namespace tagsmith
