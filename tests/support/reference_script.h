#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script_format.h"

namespace tagsmith::testing {

// The script of a page built as plainly as possible, for holding the streaming writer
// against: split at CR and CR LF, quotes escaped, each line wrapped in its print.

// The page's lines: a CR or a CR LF ends one; a missing last line end is tolerated.
inline std::vector<std::string> ReferenceLines(std::string_view page) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] != '\r') {
            line += page[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (i + 1 < page.size() && page[i + 1] == '\n') {
            ++i;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

inline std::string ReferenceScript(std::string_view page) {
    std::string script(script_format::kBanner);
    script += script_format::kHeaderLine;
    for (const std::string& line : ReferenceLines(page)) {
        script += "print \"";
        for (char c : line) {
            if (c == '"') {
                script += '\\';
            }
            script += c;
        }
        script += "\\n\";\r\n";
    }
    return script;
}

}  // namespace tagsmith::testing
