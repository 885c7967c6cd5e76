#pragma once

#include <string>

#include "existing_script.h"
#include "script_target.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// Streams the page at `page_path` into its script at `script_path`. The page is only
// read; an existing script is replaced whole or left exactly as it was, and only
// replaced where `existing` allows it. A non-empty `expected_target` is the file the
// script path must still lead to (see ScriptTarget); a link changed since fails the write.
// A non-null `found` is what FindScriptTarget told of the script path a moment ago, with
// nobody asked anything since: the write takes it instead of asking the system again.
WriteResult WriteScript(const std::string& page_path, const std::string& script_path,
                        ExistingScript existing = ExistingScript::MayBeReplaced,
                        const std::string& expected_target = {},
                        const ScriptTarget* found = nullptr);

// Streams the page at `page_path` into memory and, once its script is complete, writes it
// to the open descriptor `out`, which must not be the page. A failure writes nothing.
WriteResult WriteScriptToStream(const std::string& page_path, int out);

// The same for a page already open on `page` (a pipe or a terminal as well as a file),
// read from where it stands to its end.
WriteResult WriteOpenPageToStream(int page, int out);

}  // namespace tagsmith
