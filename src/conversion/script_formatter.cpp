#include "script_formatter.h"

#include "byte_class.h"
#include "script_format.h"

namespace tagsmith {

ScriptFormatter::ScriptFormatter(ByteSink& sink) : sink_(sink) {
    sink_.Write(script_format::kBanner);
    sink_.Write(script_format::kHeaderLine);
}

void ScriptFormatter::OpenLine() {
    if (!in_line_) {
        sink_.Write(script_format::kPrintOpen);
        in_line_ = true;
    }
}

void ScriptFormatter::EndLine() {
    OpenLine();
    sink_.Write(script_format::kPrintClose);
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
    while (p != end) {
        const char* special = FindNextSpecial(p, end);
        if (special != p) {
            OpenLine();
            sink_.Write({p, static_cast<std::size_t>(special - p)});
        }
        if (special == end) {
            break;
        }
        p = special + 1;
        if (ClassOf(*special) == ByteClass::Quote) {
            OpenLine();
            sink_.Write("\\\"");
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
}

std::string FormatScript(std::string_view page) {
    StringSink sink;
    ScriptFormatter formatter(sink);
    formatter.Feed(page);
    formatter.Finish();
    return sink.Text();
}

}  // namespace tagsmith
