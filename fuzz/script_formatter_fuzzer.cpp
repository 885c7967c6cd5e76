// Feeds random pages through ScriptFormatter in random block sizes and compares the
// script with the plain reference of the tests (tests/support/reference_script.h).
//
// Input layout: the first byte, modulo 16, is the count of block-size bytes that follow;
// the page is the rest. The page is fed in blocks of those sizes in turn (a size of 0
// feeds an empty block); with no sizes it is fed whole. The first byte's high four bits
// choose the size of the blocks the script is built in: 2 to 38 bytes for 0 to 12, just
// below and just above the room the formatter needs to convert a whole block of the page
// for 13 and 14, or 64 KiB for 15.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plain_bytes.h"
#include "reference_script.h"
#include "script_format.h"
#include "script_formatter.h"
#include "string_sink.h"

namespace {

std::string StreamedScript(std::string_view page, const std::vector<std::size_t>& sizes,
                           std::size_t out_size) {
    tagsmith::testing::StringSink sink(out_size);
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
    const std::size_t out_choice = data[0] / 16;
    constexpr std::size_t kBlockRoom =
        tagsmith::plain_bytes::kBlock * (tagsmith::script_format::kLineBreak.size() + 1);
    const std::size_t out_size = out_choice == 15   ? 64 * 1024
                                 : out_choice == 14 ? kBlockRoom + 1
                                 : out_choice == 13 ? kBlockRoom - 1
                                                    : 2 + 3 * out_choice;
    if (StreamedScript(page, sizes, out_size) != tagsmith::testing::ReferenceScript(page)) {
        std::fputs("streamed script differs from the reference\n", stderr);
        std::abort();
    }
    return 0;
}
