#include "script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine_blocks.h"
#include "file_io.h"
#include "paths.h"

namespace tagsmith {

namespace {

WriteResult Failure(WriteError error, int error_number = errno) {
    return {error, error_number};
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool NoUnnamedFiles(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// A hidden name beside the script that no other file has yet.
std::string TemporaryPathFor(const std::string& folder, const std::string& name) {
    return folder + kPathSeparator + "." + name + ".XXXXXX";
}

// A hidden name beside the script for the finished file to stand under until the rename;
// one left by an earlier process of the same id is stepped over.
std::string LinkPathFor(const std::string& folder, const std::string& name, int attempt) {
    return folder + kPathSeparator + "." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(attempt);
}

}  // namespace

ScriptFile::ScriptFile() = default;

ScriptFile::~ScriptFile() {
    if (!committed_ && !temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
    }
}

WriteResult ScriptFile::Begin(const std::string& path, const struct stat& page, bool background) {
    if (auto result = ResolveTarget(path, page); !result.Ok()) {
        return result;
    }
    if (auto result = CreateTemporary(); !result.Ok()) {
        return result;
    }
    if (auto result = SetPermissions(); !result.Ok()) {
        return result;
    }
    if (background) {
        writer_.emplace(fd_.Get());
    }
    return {};
}

WriteResult ScriptFile::ResolveTarget(const std::string& path, const struct stat& page) {
    struct stat link {};
    target_ = path;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replace the file the link points to, and keep the link.
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
        if (!real) {
            return Failure(WriteError::ScriptUnresolved);
        }
        target_ = real.get();
    }
    folder_ = FolderOf(target_);
    if (::stat(target_.c_str(), &target_status_) != 0) {
        if (errno != ENOENT) {
            return Failure(WriteError::ScriptUnresolved);
        }
        return {};
    }
    target_exists_ = true;
    if (!S_ISREG(target_status_.st_mode)) {
        return Failure(WriteError::ScriptNotRegular, EISDIR);
    }
    if (target_status_.st_dev == page.st_dev && target_status_.st_ino == page.st_ino) {
        return Failure(WriteError::ScriptIsPage, EEXIST);
    }
    // A rename would replace a script the user may not write: refuse it instead.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return Failure(WriteError::ScriptNotWritable);
    }
    return {};
}

WriteResult ScriptFile::CreateTemporary() {
    fd_.Reset(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd_) {
        return {};
    }
    if (!NoUnnamedFiles(errno)) {
        return Failure(WriteError::TemporaryFile);
    }
    std::string temp = TemporaryPathFor(folder_, NameOf(target_));
    fd_.Reset(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd_) {
        return Failure(WriteError::TemporaryFile);
    }
    temp_path_ = std::move(temp);
    return {};
}

WriteResult ScriptFile::SetPermissions() {
    mode_t mode = 0666 & ~CurrentUmask();
    if (target_exists_) {
        mode = target_status_.st_mode & 07777;
        // Keep the owner where we may; a failure here leaves the file ours.
        if (::fchown(fd_.Get(), target_status_.st_uid, target_status_.st_gid) != 0) {
            errno = 0;
        }
    }
    if (::fchmod(fd_.Get(), mode) != 0) {
        return Failure(WriteError::TemporaryFile);
    }
    return {};
}

std::span<char> ScriptFile::Exchange(std::span<char> filled, std::size_t used) {
    if (writer_) {
        return writer_->Exchange(filled, used);
    }
    if (used > 0 && write_error_ == 0) {
        write_error_ = WriteAll(fd_.Get(), filled.data(), used);
    }
    return filled.empty() ? WriteBlock(0) : filled;
}

WriteResult ScriptFile::Error() const {
    const int error = writer_ ? writer_->Error() : write_error_;
    return error == 0 ? WriteResult{} : WriteResult{WriteError::ScriptWrite, error};
}

WriteResult ScriptFile::LinkIntoPlace() {
    if (!temp_path_.empty()) {
        if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
            return Failure(WriteError::ScriptReplace);
        }
        temp_path_.clear();
        return {};
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    if (!target_exists_ &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return {};
    }
    // An existing script is replaced by a rename, which needs a name to move from.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = LinkPathFor(folder_, NameOf(target_), attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return Failure(WriteError::ScriptReplace);
        }
        temp_path_ = std::move(temp);
        return LinkIntoPlace();
    }
    return Failure(WriteError::ScriptReplace, EEXIST);
}

WriteResult ScriptFile::Commit() {
    if (const int error = writer_ ? writer_->Finish() : write_error_; error != 0) {
        return Failure(WriteError::ScriptWrite, error);
    }
    if (::fdatasync(fd_.Get()) != 0) {
        return Failure(WriteError::ScriptFlush);
    }
    if (auto result = LinkIntoPlace(); !result.Ok()) {
        return result;
    }
    committed_ = true;
    fd_.Reset();
    // Make the rename itself durable; the script is complete either way.
    if (UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
        ::fsync(folder.Get());
    }
    return {};
}

}  // namespace tagsmith
