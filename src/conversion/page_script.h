#pragma once

#include <string>

#include "existing_script.h"
#include "script_spool.h"
#include "script_target.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// How each system turns a page into its script. These may throw where the system refuses
// a thread or memory; the entries of write_script.h turn that into a failed write.

// The page at `page_path` into its script at `script_path` (see WriteScript).
WriteResult StreamPage(const std::string& page_path, const std::string& script_path,
                       ExistingScript existing, const std::string& expected_target,
                       const ScriptTarget* found);

// The page at `page_path` into `spool`, refused where `out` is the page itself.
WriteResult SpoolPageAt(const std::string& page_path, int out, ScriptSpool& spool);

// The open page `page`, read from where it stands to its end, into `spool`.
WriteResult SpoolOpenPage(int page, int out, ScriptSpool& spool);

}  // namespace tagsmith
