#include "script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tagsmith {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// How much is written before the disk is asked to start on it.
constexpr off_t kWritebackStep = 8 * 1024 * 1024;

WriteResult Failure(WriteError error, int error_number = errno) {
    return {error, error_number};
}

// Writes all of it: a short count is followed by another write, which reports the error.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    return folder + "/." + name + ".XXXXXX";
}

}  // namespace

ScriptFile::ScriptFile() : buffer_(kBufferSize) {}

ScriptFile::~ScriptFile() {
    if (!committed_ && !temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
    }
}

WriteResult ScriptFile::Begin(const std::string& path, const struct stat& page) {
    if (auto result = ResolveTarget(path, page); !result.Ok()) {
        return result;
    }
    if (auto result = CreateTemporary(); !result.Ok()) {
        return result;
    }
    return SetPermissions();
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

void ScriptFile::Fail(WriteError error, int error_number) {
    if (error_.Ok()) {
        error_ = {error, error_number};
    }
}

void ScriptFile::Write(std::string_view bytes) {
    if (!error_.Ok()) {
        return;
    }
    if (bytes.size() > buffer_.size() - buffered_) {
        if (!FlushBuffer().Ok()) {
            return;
        }
        if (bytes.size() >= buffer_.size()) {
            WriteOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buffer_.data() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

WriteResult ScriptFile::FlushBuffer() {
    if (buffered_ > 0) {
        WriteOut(buffer_.data(), buffered_);
        buffered_ = 0;
    }
    return error_;
}

void ScriptFile::WriteOut(const char* data, std::size_t size) {
    if (const int e = WriteAll(fd_.Get(), data, size); e != 0) {
        Fail(WriteError::ScriptWrite, e);
        return;
    }
    written_ += static_cast<off_t>(size);
    StartWriteback();
}

void ScriptFile::StartWriteback() {
#ifdef __linux__
    // The disk writes while we go on converting, so the final flush waits on little.
    if (written_ - writeback_started_ >= kWritebackStep) {
        ::sync_file_range(fd_.Get(), writeback_started_, written_ - writeback_started_,
                          SYNC_FILE_RANGE_WRITE);
        writeback_started_ = written_;
    }
#endif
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
        std::string temp = TemporaryPathFor(folder_, NameOf(target_));
        const int probe = ::mkstemp(temp.data());  // reserves a unique name
        if (probe < 0) {
            return Failure(WriteError::ScriptReplace);
        }
        ::close(probe);
        ::unlink(temp.c_str());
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
    if (auto result = FlushBuffer(); !result.Ok()) {
        return result;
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
