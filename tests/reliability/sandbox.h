#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>

namespace tagsmith::reliability {

// A fresh folder of real files under the system's temporary folder, removed with all
// it holds, whatever permissions the test left on it.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Gives the folder and everything in it to the user, modes kept.
    void HandTo(uid_t uid, gid_t gid) const;

private:
    std::string path_;
};

// Stops the test's set-up when a call of it fails (a POSIX call returning other than 0).
void Must(int result, const char* what);

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
std::string ReadFile(const std::string& path);

// One entry of a folder as the file system tells it: type and permission bits, the
// owner, and the bytes of a file or the target of a link.
struct Entry {
    mode_t mode = 0;
    uid_t owner = 0;
    std::string content;

    bool operator==(const Entry&) const = default;
};

// Every entry under a folder, by its path relative to the folder; links not followed.
using Snapshot = std::map<std::string, Entry>;
Snapshot TakeSnapshot(const std::string& folder);

// The entries that differ between two snapshots, one per line, for failure messages.
std::string DescribeDifference(const Snapshot& before, const Snapshot& after);

}  // namespace tagsmith::reliability
