#pragma once

namespace tagsmith {

// What may become of a script that is at the script path when it is written.
enum class ExistingScript {
    MayBeReplaced,  // the user agreed to replace it (or there is none)
    MustNotExist,   // none was there when the user would have been asked
};

}  // namespace tagsmith
