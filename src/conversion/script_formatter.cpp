#include "script_formatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "plain_bytes.h"
#include "product_identity.h"
#include "script_format.h"

namespace tagsmith {

namespace {

// True when `parts`, one after the other, appear somewhere in `text`.
constexpr bool HasRun(std::string_view text, std::initializer_list<std::string_view> parts) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        std::size_t at = start;
        bool whole = true;
        for (const std::string_view part : parts) {
            if (text.substr(at, part.size()) != part) {
                whole = false;
                break;
            }
            at += part.size();
        }
        if (whole) {
            return true;
        }
    }
    return false;
}

// The banner's bytes are fixed, and they name the product as the program names itself.
static_assert(HasRun(script_format::kBanner, {"by ", product::kName, " v", product::kVersion}));
static_assert(HasRun(script_format::kBanner,
                     {"~", product::kAuthorName, " (", product::kAuthorEmail, ")"}));

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

const char* FindCarriageReturn(const char* from, const char* end) {
    const void* hit = std::memchr(from, kCarriageReturn, static_cast<std::size_t>(end - from));
    return hit == nullptr ? end : static_cast<const char*>(hit);
}

constexpr char kQuote = '"';

constexpr std::string_view kEscapedQuote = "\\\"";

// Fixed bytes, of a size the compiler knows: a store or two, no call.
char* Put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// What a mark of a block becomes, stored whole, of which the first kMarkSizes[kind]
// bytes count: a quote (kind 0) its escape, a CR (kind 1) the break between two prints.
constexpr std::size_t kMarkStore = 16;
static_assert(kEscapedQuote.size() <= kMarkStore && script_format::kLineBreak.size() <= kMarkStore);

constexpr std::array<char, kMarkStore> StoredMark(std::string_view bytes) {
    std::array<char, kMarkStore> stored{};
    std::copy(bytes.begin(), bytes.end(), stored.begin());
    return stored;
}

constexpr std::array<std::array<char, kMarkStore>, 2> kMarkBytes = {
    StoredMark(kEscapedQuote), StoredMark(script_format::kLineBreak)};
constexpr std::array<std::size_t, 2> kMarkSizes = {kEscapedQuote.size(),
                                                   script_format::kLineBreak.size()};

// The most one block of FeedWithRoom writes, its last copy whole: a line break for every
// byte, then a block.
constexpr std::size_t kLargestBlockStep =
    plain_bytes::kBlock * script_format::kLineBreak.size() + plain_bytes::kBlock;
// The most one byte writes: a line break.
constexpr std::size_t kLargestByteStep = script_format::kLineBreak.size();

}  // namespace

ScriptFormatter::ScriptFormatter(ByteSink& sink) : sink_(sink), block_(sink.Exchange({}, 0)) {
    Append(script_format::kBanner);
    Append(script_format::kHeaderLine);
}

void ScriptFormatter::HandOver() {
    block_ = sink_.Exchange(block_, used_);
    used_ = 0;
}

void ScriptFormatter::AppendAcrossBlocks(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == block_.size()) {
            HandOver();
        }
        const std::size_t take = std::min(bytes.size(), block_.size() - used_);
        std::memcpy(block_.data() + used_, bytes.data(), take);
        used_ += take;
        bytes.remove_prefix(take);
    }
}

void ScriptFormatter::AppendEscapedAcrossBlocks(std::string_view text) {
    while (!text.empty()) {
        // Each byte may become two, so a piece takes at most half the room left.
        const std::size_t room = block_.size() - used_;
        if (room < 2) {
            HandOver();
            continue;
        }
        const std::string_view piece = text.substr(0, room / 2);
        used_ =
            static_cast<std::size_t>(EscapeQuotes(piece, block_.data() + used_) - block_.data());
        text.remove_prefix(piece.size());
    }
}

void ScriptFormatter::OpenLine() {
    if (!in_line_) {
        Append(script_format::kPrintOpen);
        in_line_ = true;
    }
}

void ScriptFormatter::EndLine() {
    OpenLine();
    Append(script_format::kPrintClose);
    in_line_ = false;
}

namespace {

// Whole blocks, while the page holds one more past this one for the copy after a mark and
// the sink's block has room for the largest step; returns where it stopped.
template <class Lanes>
[[gnu::always_inline]] inline const char* FeedBlocks(const char* p, const char* const end,
                                                     char*& out, const char* const block_end) {
    while (static_cast<std::size_t>(end - p) > 2 * plain_bytes::kBlock &&
           static_cast<std::size_t>(block_end - out) >= kLargestBlockStep) {
        Lanes::CopyBlock(p, out);
        auto [stops, returns] = Lanes::Scan(p);
        std::size_t done = 0;  // bytes of the block written out
        while (stops != 0) {
            const auto at = static_cast<std::size_t>(std::countr_zero(stops));
            out += at - done;
            const std::size_t kind = (returns >> at) & 1U;
            std::memcpy(out, kMarkBytes[kind].data(), kMarkStore);
            out += kMarkSizes[kind];
            // A CR's LF goes with it; this may take the first byte of the next block.
            done = at + 1 + (kind & static_cast<std::size_t>(p[at + 1] == kLineFeed));
            Lanes::CopyBlock(p + done, out);
            stops &= stops - 1;
        }
        const std::size_t taken = std::max(done, plain_bytes::kBlock);
        out += taken - done;
        p += taken;
    }
    return p;
}

#ifdef TAGSMITH_WIDE_SCAN
// The same loop built for AVX-512, everything it calls built into it.
[[gnu::target("avx512f,avx512bw"), gnu::flatten]] const char* FeedBlocksWide(
    const char* p, const char* end, char*& out, const char* block_end) {
    return FeedBlocks<plain_bytes::WideLanes>(p, end, out, block_end);
}

const bool kWideLanes = plain_bytes::WideLanes::Available();
#endif

const char* FeedBlocksOfThisProcessor(const char* p, const char* end, char*& out,
                                      const char* block_end) {
#ifdef TAGSMITH_WIDE_SCAN
    if (kWideLanes) {
        return FeedBlocksWide(p, end, out, block_end);
    }
#endif
    return FeedBlocks<plain_bytes::NarrowLanes>(p, end, out, block_end);
}

}  // namespace

const char* ScriptFormatter::FeedWithRoom(const char* p, const char* const end) {
    char* out = block_.data() + used_;
    char* const block_end = block_.data() + block_.size();
    const auto room = [&out, block_end] { return static_cast<std::size_t>(block_end - out); };
    p = FeedBlocksOfThisProcessor(p, end, out, block_end);
    // The rest byte by byte: the end of the page or of the sink's block is near.
    while (p != end && room() >= kLargestByteStep) {
        const char byte = *p++;
        if (byte != kQuote && byte != kCarriageReturn) {
            *out++ = byte;
            continue;
        }
        if (byte == kQuote) {
            out = Put(out, kEscapedQuote);
            continue;
        }
        if (p == end) {
            skip_line_feed_ = true;  // its LF, if any, opens the next block
        } else if (*p == kLineFeed) {
            ++p;
        }
        if (p == end) {
            out = Put(out, script_format::kPrintClose);
            in_line_ = false;
            break;
        }
        out = Put(out, script_format::kLineBreak);
    }
    used_ = static_cast<std::size_t>(out - block_.data());
    return p;
}

const char* ScriptFormatter::FeedOneRun(const char* p, const char* const end) {
    const char* const line_end = FindCarriageReturn(p, end);
    AppendEscaped({p, static_cast<std::size_t>(line_end - p)});
    if (line_end == end) {
        return end;
    }
    EndLine();
    p = line_end + 1;
    if (p == end) {
        skip_line_feed_ = true;  // its LF, if any, opens the next block
    } else if (*p == kLineFeed) {
        ++p;
    }
    return p;
}

void ScriptFormatter::Feed(std::string_view block) {
    const char* p = block.data();
    const char* const end = p + block.size();
    if (p != end && skip_line_feed_) {
        skip_line_feed_ = false;
        if (*p == kLineFeed) {
            ++p;
        }
    }
    while (p != end) {
        OpenLine();
        p = block_.size() - used_ >= kLargestByteStep ? FeedWithRoom(p, end) : FeedOneRun(p, end);
    }
}

void ScriptFormatter::Finish() {
    if (in_line_) {
        EndLine();
    }
    skip_line_feed_ = false;
    HandOver();
}

}  // namespace tagsmith
