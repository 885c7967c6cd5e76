#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tagsmith::testing {

// A fresh folder of real files under the system's temporary folder, or under `parent`,
// removed with all it holds, whatever permissions the test left on it.
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

#ifndef _WIN32
    // Gives the folder and everything in it to the user, modes kept.
    void HandTo(uid_t uid, gid_t gid) const;
#endif

private:
    std::string path_;
};

}  // namespace tagsmith::testing
