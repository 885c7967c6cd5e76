#include "scratch_name.h"

namespace tagsmith {

// Windows removes an unfinished hidden file itself, since it is made marked for deletion:
// none is ever recorded.
ScratchName::~ScratchName() {}

void ScratchName::Forget() {}

}  // namespace tagsmith
