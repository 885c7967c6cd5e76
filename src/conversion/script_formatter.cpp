#include "script_formatter.h"

#include <initializer_list>

#include "byte_class.h"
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

constexpr std::size_t kOutputBlock = 256 * 1024;

}  // namespace

ScriptFormatter::ScriptFormatter(ByteSink& sink) : sink_(sink), out_(kOutputBlock) {
    Append(script_format::kBanner);
    Append(script_format::kHeaderLine);
}

void ScriptFormatter::AppendSlow(std::string_view bytes) {
    Flush();
    if (bytes.size() >= out_.size()) {
        sink_.Write(bytes);  // a long run goes straight through
    } else {
        Append(bytes);
    }
}

void ScriptFormatter::Flush() {
    if (used_ > 0) {
        sink_.Write({out_.data(), used_});
        used_ = 0;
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

void ScriptFormatter::Feed(std::string_view block) {
    const char* p = block.data();
    const char* const end = p + block.size();
    if (p != end && skip_line_feed_) {
        skip_line_feed_ = false;
        if (*p == '\n') {
            ++p;
        }
    }
    SpecialFinder finder(p, end);
    while (p != end) {
        const char* special = finder.Next(p);
        if (special != p) {
            OpenLine();
            Append({p, static_cast<std::size_t>(special - p)});
        }
        if (special == end) {
            break;
        }
        p = special + 1;
        if (ClassOf(*special) == ByteClass::Quote) {
            OpenLine();
            Append("\\\"");
            continue;
        }
        EndLine();
        if (p == end) {
            skip_line_feed_ = true;  // its LF, if any, opens the next block
        } else if (*p == '\n') {
            ++p;
        }
    }
}

void ScriptFormatter::Finish() {
    if (in_line_) {
        EndLine();
    }
    skip_line_feed_ = false;
    Flush();
}

std::string FormatScript(std::string_view page) {
    StringSink sink;
    ScriptFormatter formatter(sink);
    formatter.Feed(page);
    formatter.Finish();
    return sink.Text();
}

}  // namespace tagsmith
