#include "escape_quotes.h"

#include <algorithm>

namespace tagsmith {

std::string EscapeQuotes(std::string_view line) {
    std::string escaped;
    escaped.reserve(line.size() +
                    static_cast<std::size_t>(std::count(line.begin(), line.end(), '"')));
    std::size_t start = 0;
    for (auto quote = line.find('"'); quote != std::string_view::npos;
         quote = line.find('"', start)) {
        escaped.append(line, start, quote - start);
        escaped += "\\\"";
        start = quote + 1;
    }
    escaped.append(line, start);
    return escaped;
}

}  // namespace tagsmith
