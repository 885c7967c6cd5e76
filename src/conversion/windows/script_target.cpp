#include "script_target.h"

namespace tagsmith {

// Windows follows no link at the script's name: the file there is the one replaced.
ScriptTarget FindScriptTarget(const std::string& script_path) {
    ScriptTarget target;
    target.path = script_path;
    return target;
}

}  // namespace tagsmith
