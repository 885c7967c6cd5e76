#pragma once

#include <string>
#include <string_view>

#include "script_formatter.h"
#include "string_sink.h"

namespace tagsmith::testing {

// The whole script of a page, as the engine's writer makes it, held in memory.
inline std::string FormatScript(std::string_view page) {
    StringSink sink;
    ScriptFormatter formatter(sink);
    formatter.Feed(page);
    formatter.Finish();
    return sink.Text();
}

}  // namespace tagsmith::testing
