/*
 * Gives tests a temporary folder of real files, helpers to fill and read it, and snapshots to
 * compare its state before and after a run. Set-up steps such as WriteFile and Must throw with the
 * errno text when they fail, while clean-up and reading tolerate entries that are absent or cannot
 * be opened. The recursive walks use lstat, so a symbolic link is handled as an entry of its own
 * and never leads out of the tree.
 */
#include "sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tagsmith::reliability {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The listing is complete and closed before the caller acts on it, so a walk may delete entries
// and holds no folder open while it recurses. A folder that cannot be opened counts as empty.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Runs from the destructor, so failures are ignored rather than thrown. A folder is made
// accessible before it is listed and emptied before rmdir, which refuses a folder that still has
// entries.
void RemoveTree(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        ::chmod(path.c_str(), 0700);  // a test may have left it closed
        for (const std::string& name : NamesIn(path)) {
            RemoveTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
        return;
    }
    ::unlink(path.c_str());
}

void ChownTree(const std::string& path, uid_t uid, gid_t gid) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (::lchown(path.c_str(), uid, gid) != 0) {
        Fail("lchown " + path);
    }
    // chmod follows links, so going on would change the mode of the link's target, which may lie
    // outside the tree.
    if (S_ISLNK(status.st_mode)) {
        return;
    }
    ::chmod(path.c_str(), status.st_mode & 07777);  // chown may clear set-id bits
    if (S_ISDIR(status.st_mode)) {
        for (const std::string& name : NamesIn(path)) {
            ChownTree(path + "/" + name, uid, gid);
        }
    }
}

// Keys are built from the path below root: with relative "a", the name "b" is stored as "a/b". The
// root folder itself gets no entry.
void AddEntries(const std::string& root, const std::string& relative, Snapshot& snapshot) {
    const std::string path = relative.empty() ? root : root + "/" + relative;
    for (const std::string& name : NamesIn(path)) {
        const std::string entry_name = relative.empty() ? name : relative + "/" + name;
        const std::string entry_path = root + "/" + entry_name;
        struct stat status {};
        // An entry that vanished since the listing is left out.
        if (::lstat(entry_path.c_str(), &status) != 0) {
            continue;
        }
        Entry entry{status.st_mode, status.st_uid, {}};
        // Only regular files are read; folders, pipes and other special files keep empty content.
        if (S_ISREG(status.st_mode)) {
            entry.content = ReadFile(entry_path);
        } else if (S_ISLNK(status.st_mode)) {
            std::error_code error;
            entry.content = std::filesystem::read_symlink(entry_path, error).string();
        }
        snapshot[entry_name] = entry;
        if (S_ISDIR(status.st_mode)) {
            AddEntries(root, entry_name, snapshot);
        }
    }
}

std::string Describe(const Entry& entry) {
    char mode[16];
    // Octal with the type bits included: a regular file with mode 0644 shows as 100644, a folder
    // with 0755 as 040755.
    std::snprintf(mode, sizeof mode, "%06o", static_cast<unsigned>(entry.mode));
    return std::string("mode ") + mode + ", " + std::to_string(entry.content.size()) + " bytes";
}

}  // namespace

Sandbox::Sandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tagsmith-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("mkdtemp");
    }
    path_ = pattern;
}

Sandbox::~Sandbox() {
    RemoveTree(path_);
}

void Sandbox::HandTo(uid_t uid, gid_t gid) const {
    ChownTree(path_, uid, gid);
}

void Must(int result, const char* what) {
    if (result != 0) {
        Fail(what);
    }
}

void WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
    // The requested mode is set at the end by fchmod, because open's mode is cut by the umask and
    // ignored for a file that already exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail("open " + path);
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write may take only part of the data, so go on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            ::close(fd);
            Fail("write " + path);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::fchmod(fd, mode);
    ::close(fd);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer. A file that cannot be
    // opened reads as empty, so callers cannot tell it from an empty one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return bytes;
    }
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot snapshot;
    AddEntries(folder, "", snapshot);
    return snapshot;
}

// The first pass finds entries gone or changed, the second those only in the later snapshot. With
// an empty first snapshot, everything in the other is listed as new.
std::string DescribeDifference(const Snapshot& before, const Snapshot& after) {
    std::string lines;
    for (const auto& [name, entry] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            lines += "gone: " + name + "\n";
        } else if (!(now->second == entry)) {
            lines += "changed: " + name + " (" + Describe(entry) + " -> " + Describe(now->second) +
                     ")\n";
        }
    }
    for (const auto& [name, entry] : after) {
        if (before.find(name) == before.end()) {
            lines += "new: " + name + " (" + Describe(entry) + ")\n";
        }
    }
    return lines;
}

}  // namespace tagsmith::reliability
