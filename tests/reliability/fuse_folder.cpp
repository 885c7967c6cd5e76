/*
 * Mounts one temporary folder over another by running bindfs through the shell, then runs a test
 * body on plain and FUSE folders alike. The constructor stops at the first obstacle and records it
 * as the skip reason, so callers must check that reason before using the path.
 */
#include "fuse_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace tagsmith::reliability {

namespace {

bool HasProgram(const char* name) {
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

}  // namespace

FuseFolder::FuseFolder() {
    if (!HasProgram("bindfs")) {
        skip_reason_ = "bindfs is not installed (scripts/install-dependencies installs it)";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        skip_reason_ = "FUSE is not available here: no usable /dev/fuse";
        return;
    }
    const std::string mount =
        "bindfs --no-allow-other '" + backing_.Path() + "' '" + mount_.Path() + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) {
        skip_reason_ = "bindfs could not mount a folder here (no FUSE permission?)";
        return;
    }
    // Set before the probe, because a mount that turns out to have unnamed files is skipped yet
    // must still be unmounted.
    mounted_ = true;
    // Where the mount allows unnamed files after all, it proves nothing new.
    const int probe = ::open(mount_.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) {
        ::close(probe);
        skip_reason_ = "this bindfs mount has unnamed temporary files";
    }
}

FuseFolder::~FuseFolder() {
    // This body runs before the members are destroyed, so the mount is released before either
    // temporary folder goes away.
    if (mounted_) {
        const std::string unmount = "fusermount -u '" + mount_.Path() +
                                    "' 2>/dev/null || umount '" + mount_.Path() + "' 2>/dev/null";
        [[maybe_unused]] const int status = std::system(unmount.c_str());
    }
}

void InEachKindOfFolder(const std::function<void(const std::string& folder)>& test) {
    {
        SCOPED_TRACE("unnamed files");
        testing::TempFolder box;
        test(box.Path());
    }
    SCOPED_TRACE("no unnamed files (FUSE)");
    FuseFolder fuse;
    // The plain run has already finished by now, so a skip here loses only the FUSE half.
    if (!fuse.SkipReason().empty()) {
        std::printf("skipped on FUSE: %s\n", fuse.SkipReason().c_str());
        return;
    }
    test(fuse.Path());
}

}  // namespace tagsmith::reliability
