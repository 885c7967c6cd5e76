#include "escape_quotes.h"

#include <cstring>

namespace tagsmith {

char* EscapeQuotes(std::string_view text, char* out) {
    if (text.empty()) {
        return out;  // memchr and memcpy may not be given the null of an empty view
    }
    const char* from = text.data();
    const char* const end = from + text.size();
    for (;;) {
        const auto* quote =
            static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        const char* const run_end = quote == nullptr ? end : quote;
        const auto run = static_cast<std::size_t>(run_end - from);
        std::memcpy(out, from, run);
        out += run;
        if (quote == nullptr) {
            return out;
        }
        *out++ = '\\';
        *out++ = '"';
        from = quote + 1;
    }
}

}  // namespace tagsmith
