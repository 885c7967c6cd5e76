#pragma once

#include <functional>
#include <string>

#include "temp_folder.h"

namespace tagsmith::reliability {

// A folder on a FUSE file system (bindfs mirroring a temporary folder), which has no
// unnamed temporary files: the engine's named hidden file is used there. Unmounted at the
// end of its life.
class FuseFolder {
public:
    FuseFolder();
    ~FuseFolder();
    FuseFolder(const FuseFolder&) = delete;
    FuseFolder& operator=(const FuseFolder&) = delete;

    // Why it could not be mounted, or empty when it is.
    const std::string& SkipReason() const { return skip_reason_; }

    const std::string& Path() const { return mount_.Path(); }

private:
    testing::TempFolder backing_;
    testing::TempFolder mount_;
    std::string skip_reason_;
    bool mounted_ = false;
};

// Runs `test` in a plain temporary folder and again in a FuseFolder, each under a trace
// that names it; the FUSE run is skipped, with its reason printed, where it cannot mount.
void InEachKindOfFolder(const std::function<void(const std::string& folder)>& test);

}  // namespace tagsmith::reliability
