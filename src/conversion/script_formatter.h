#pragma once

#include <string>
#include <string_view>

#include "byte_sink.h"

namespace tagsmith {

// Turns a page, fed in blocks of any size, into its script: the banner and header
// first, then one print line per page line. Memory stays constant whatever the
// length of a line.
class ScriptFormatter {
  public:
    // Writes the banner and the header line at once.
    explicit ScriptFormatter(ByteSink& sink);

    void Feed(std::string_view block);

    // Ends a last line that has no line end.
    void Finish();

  private:
    void OpenLine();
    void EndLine();

    ByteSink& sink_;
    bool in_line_ = false;         // the print of the current line has begun
    bool skip_line_feed_ = false;  // the last block ended in a CR
};

// The whole script of a page held in memory.
std::string FormatScript(std::string_view page);

}  // namespace tagsmith
