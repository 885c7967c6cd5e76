#include "script_target.h"

#include "tagsmith/paths.h"

namespace tagsmith {

// Windows follows no link at the script's name: the file there is the one replaced.
ScriptTarget FindScriptTarget(const std::string& script_path) {
    ScriptTarget target;
    target.path = script_path;
    return target;
}

bool ScriptCountsAsExisting(const ScriptTarget& target) {
    return ScriptExists(target.path);
}

}  // namespace tagsmith
