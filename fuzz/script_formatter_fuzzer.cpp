// Feeds random pages through ScriptFormatter in random block sizes and compares the
// script with a reference that is written here as plainly as possible.
//
// Input layout: the first byte, modulo 16, is the count of block-size bytes that follow;
// the page is the rest. The page is fed in blocks of those sizes in turn (a size of 0
// feeds an empty block); with no sizes it is fed whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "script_format.h"
#include "script_formatter.h"

namespace {

// The page split at CR and CR LF, a missing last line end tolerated.
std::vector<std::string> ReferenceLines(std::string_view page) {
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

std::string ReferenceScript(std::string_view page) {
    using namespace tagsmith::script_format;
    std::string script(kBanner);
    script += kHeaderLine;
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

std::string StreamedScript(std::string_view page, const std::vector<std::size_t>& sizes) {
    tagsmith::StringSink sink;
    tagsmith::ScriptFormatter formatter(sink);
    std::size_t next = 0;
    std::size_t taken_this_round = 0;
    while (!page.empty()) {
        if (sizes.empty()) {
            formatter.Feed(page);
            break;
        }
        const std::size_t take = std::min(sizes[next % sizes.size()], page.size());
        formatter.Feed(page.substr(0, take));
        page.remove_prefix(take);
        taken_this_round += take;
        if (++next % sizes.size() == 0) {
            if (taken_this_round == 0) {
                formatter.Feed(page);  // every size is 0: the rest goes in one block
                break;
            }
            taken_this_round = 0;
        }
    }
    formatter.Finish();
    return sink.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t size_count = data[0] % 16;
    std::vector<std::size_t> sizes;
    std::size_t offset = 1;
    for (; offset < size && sizes.size() < size_count; ++offset) {
        sizes.push_back(data[offset]);
    }
    const std::string_view page(reinterpret_cast<const char*>(data) + offset, size - offset);
    if (StreamedScript(page, sizes) != ReferenceScript(page)) {
        std::fputs("streamed script differs from the reference\n", stderr);
        std::abort();
    }
    return 0;
}
