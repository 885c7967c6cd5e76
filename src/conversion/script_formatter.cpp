#include "script_formatter.h"

#include "byte_class.h"
#include "tagsmith/script_format.h"

namespace tagsmith {

namespace {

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
    QuoteOrCrFinder finder(p, end);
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
