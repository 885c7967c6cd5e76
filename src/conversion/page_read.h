#pragma once

#include <sys/types.h>

#include "byte_sink.h"
#include "script_formatter.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// Feeds `formatter` the page read from `bytes_read` on, block by block on this thread,
// until its end: at `size` when that is known (above 0), else at the read that finds
// nothing. `bytes_read` counts what came.
WriteResult FeedRead(int page, off_t size, ScriptFormatter& formatter, const ByteSink& script,
                     off_t& bytes_read);

}  // namespace tagsmith
