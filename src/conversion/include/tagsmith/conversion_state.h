#pragma once

#include <cstdint>
#include <string>

namespace tagsmith {

// The values that outlive one conversion: held by one object for the whole run and
// shared by the engine and its front end (the message dialog writes DialogAnswer).
struct ConversionState {
    static constexpr std::int16_t kConfirmed = -1;
    static constexpr std::int16_t kCancelled = 0;

    std::string InputPath;   // the page of the last job, as the path box held it
    std::string OutputPath;  // the script of the last job
    std::int16_t DialogAnswer = kCancelled;
    // The file the last job's script path led to (links followed), which it replaced.
    std::string ScriptTarget;
    // When set, a job whose script path leads to another file fails instead of writing:
    // a watch keeps its scripts where its first conversion found them.
    std::string PinnedScriptTarget;
};

}  // namespace tagsmith
