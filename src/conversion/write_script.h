#pragma once

#include <string>

#include "existing_script.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// Streams the page at `page_path` into its script at `script_path`. The page is only
// read; an existing script is replaced whole or left exactly as it was, and only
// replaced where `existing` allows it. A non-empty `expected_target` is the file the
// script path must still lead to (see ScriptTarget); a link changed since fails the write.
WriteResult WriteScript(const std::string& page_path, const std::string& script_path,
                        ExistingScript existing = ExistingScript::MayBeReplaced,
                        const std::string& expected_target = {});

}  // namespace tagsmith
