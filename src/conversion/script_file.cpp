#include "script_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "deferred_folder_sync.h"
#include "engine_blocks.h"
#include "file_io.h"
#include "flush_wait_record.h"
#include "process_id.h"
#include "script_folder.h"
#include "script_target.h"
#include "tagsmith/paths.h"
#include "tagsmith/termination_signals.h"

namespace tagsmith {

namespace {

// How many hidden names are tried before giving up; ones left by an earlier process of
// the same id are stepped over.
constexpr int kHiddenNameAttempts = 100;

WriteResult Failure(WriteError error, int error_number = errno) {
    return {error, error_number};
}

// Read once: the engine never changes the umask, and reading it takes two calls that
// set it, each page.
mode_t CurrentUmask() {
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mask;
}

bool FileSystemHasNoUnnamedFiles(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// A short hidden name of fixed length beside the script: it fits wherever the script's
// own name fits, however long that is. Each is new in the process, so that threads
// converting pages of one folder at once do not try the same names in turn (a quarter
// of a site's links did, with one count per page).
std::string HiddenName() {
    static std::atomic<unsigned> next{0};
    return ".tagsmith-" + std::to_string(ThisProcess().pid) + "-" +
           std::to_string(next.fetch_add(1));
}
static_assert(sizeof ".tagsmith--" + std::numeric_limits<pid_t>::digits10 + 1 + 2 <=
                  kScratchNameMax,
              "every hidden name can be recorded");

// The file flags a user may set that the new script takes over from the old one, and the
// statx attributes that tell of some of them, so that a script without them costs no call.
constexpr int kKeptFileFlags =
    FS_NODUMP_FL | FS_NOATIME_FL | FS_COMPR_FL | FS_NOCOMP_FL | FS_SYNC_FL | FS_NOCOW_FL;
constexpr std::uint64_t kFlagAttributes = STATX_ATTR_NODUMP | STATX_ATTR_COMPRESSED;

std::string ProcLinkOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file is given a name by its descriptor where the kernel lets this process
// (CAP_DAC_READ_SEARCH, as root), and otherwise through /proc: the walk through /proc and
// back was half the cost of the link on a tmpfs site. Once refused, it is not tried again.
int LinkUnnamed(int fd, int folder, const char* name) {
    static std::atomic<bool> by_descriptor{true};
    if (by_descriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) {
            return 0;
        }
        if (errno != ENOENT && errno != EPERM) {
            return -1;
        }
        by_descriptor.store(false, std::memory_order_relaxed);
    }
    return ::linkat(AT_FDCWD, ProcLinkOf(fd).c_str(), folder, name, AT_SYMLINK_FOLLOW);
}

// An unnamed file is given its name through /proc, which a mount namespace may lack.
// Once it has been seen to work, it is taken to work for the rest of the process: two
// status calls a page less.
bool CanBeNamedThroughProc(int fd) {
    static std::atomic<bool> seen_working{false};
    if (seen_working.load(std::memory_order_relaxed)) {
        return true;
    }
    struct stat through_proc {};
    struct stat direct {};
    const bool works = ::stat(ProcLinkOf(fd).c_str(), &through_proc) == 0 &&
                       ::fstat(fd, &direct) == 0 && through_proc.st_ino == direct.st_ino &&
                       through_proc.st_dev == direct.st_dev;
    if (works) {
        seen_working.store(true, std::memory_order_relaxed);
    }
    return works;
}

// A folder marked append-only (or immutable) lets no name in it be removed or renamed
// away; that cannot be undone once something is linked into it. A default access list
// gives the files made in it their bits instead of the umask. What cannot be asked counts
// as both.
FolderAnswers AskFolder(int folder) {
    const UniqueFd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    int flags = 0;
    FolderAnswers answers;
    answers.keeps_every_name = fd && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
                               (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    const ssize_t default_list =
        fd ? ::fgetxattr(fd.Get(), "system.posix_acl_default", nullptr, 0) : -1;
    answers.default_access_list =
        default_list > 0 || (default_list < 0 && errno != ENODATA && errno != ENOTSUP);
    return answers;
}

// How long the answers for a folder are kept: long enough for the pages of a site, which
// follow each other within milliseconds; too short for a flag to be set between two
// conversions that a person starts.
constexpr std::chrono::seconds kFolderAnswerKept{1};

// The answers of the last folder asked are kept a moment, the folder known by its device
// and inode: one status call instead of four for each further page of a site.
FolderAnswers AnswersFor(int folder, const struct stat& status) {
    static std::mutex mutex;
    static dev_t last_device = 0;
    static ino_t last_inode = 0;
    static std::chrono::steady_clock::time_point asked;
    static FolderAnswers last_answers;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    if (last_inode == 0 || status.st_dev != last_device || status.st_ino != last_inode ||
        now - asked >= kFolderAnswerKept) {
        last_answers = AskFolder(folder);
        last_device = status.st_dev;
        last_inode = status.st_ino;
        asked = now;
    }
    return last_answers;
}

// Made with the bits it is to have where nothing takes any away or adds any: no set-id
// bits (which a change of owner clears), none that the umask removes, no default access
// list. A site's scripts usually are: a call a page less.
bool ModeGivenAtCreation(mode_t mode, const FolderAnswers& folder) {
    return (mode & 07000) == 0 && (mode & CurrentUmask()) == 0 && !folder.default_access_list;
}

// The owner may write a file whose owner bits let it, unless a flag forbids every change:
// the system's own answer then needs no call. Anyone else is asked about.
bool WritableByItsOwner(const ScriptTarget& target) {
    constexpr std::uint64_t kUnchangeable = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    return target.status.st_uid == ThisProcess().user && (target.status.st_mode & S_IWUSR) != 0 &&
           (target.attributes_told & kUnchangeable) == kUnchangeable &&
           (target.attributes & kUnchangeable) == 0;
}

bool RenameNotSupported(int error_number) {
    return error_number == EINVAL || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

}  // namespace

ScriptFile::ScriptFile() = default;

ScriptFile::~ScriptFile() {
    if (!committed_) {
        RemoveScratch();
    }
}

void ScriptFile::RemoveScratch() {
    if (!scratch_name_.empty()) {
        ::unlinkat(folder_, scratch_name_.c_str(), 0);
        scratch_.Forget();
        scratch_name_.clear();
    }
}

// Every script is written on the calling thread here (page_script.cpp tells why): no
// block goes to a thread of its own.
WriteResult ScriptFile::Begin(const std::string& path, const FileIdentity& page,
                              bool /*background*/, ExistingScript existing,
                              const std::string& expected_target, const ScriptTarget* found) {
    if (auto result = ResolveTarget(path, page, existing, expected_target, found); !result.Ok()) {
        return result;
    }
    if (auto result = CreateTemporary(); !result.Ok()) {
        return result;
    }
    return SetPermissions();
}

void ScriptFile::StartWriteback(std::size_t bytes) {
    // The disk writes while the script grows, so the final flush waits on little.
    written_ += static_cast<off_t>(bytes);
    if (written_ - writeback_started_ >= kWritebackStep) {
        ::sync_file_range(fd_.Get(), writeback_started_, written_ - writeback_started_,
                          SYNC_FILE_RANGE_WRITE);
        writeback_started_ = written_;
    }
}

void ScriptFile::Reserve(off_t bytes) {
    // Blocks set aside beforehand spare each write the reserving of its own: on a 300 MB
    // page on ext4 the writes took 0.057 s of system time instead of 0.075 s. The size
    // stays what was written; a script is never shorter than its page, so nothing set
    // aside is left past its end.
    ::fallocate(fd_.Get(), FALLOC_FL_KEEP_SIZE, 0, bytes);
}

WriteResult ScriptFile::ResolveTarget(const std::string& path, const FileIdentity& page,
                                      ExistingScript existing, const std::string& expected_target,
                                      const ScriptTarget* known) {
    ScriptTarget found = known != nullptr ? *known : FindScriptTarget(path);
    if (!found.result.Ok()) {
        return found.result;
    }
    if (!expected_target.empty() && found.path != expected_target) {
        return Failure(WriteError::ScriptLinkRefused, EACCES);  // the link changed meanwhile
    }
    target_ = std::move(found.path);
    target_name_ = NameOf(target_);
    if (!found.exists) {
        return {};
    }
    target_exists_ = true;
    target_status_ = found.status;
    target_attributes_ = found.attributes;
    if (!S_ISREG(target_status_.st_mode)) {
        return Failure(WriteError::ScriptNotRegular, EISDIR);
    }
    if (existing == ExistingScript::MustNotExist) {
        return Failure(WriteError::ScriptAppeared, EEXIST);  // nobody was asked about it
    }
    if (FileIdentity{target_status_.st_dev, target_status_.st_ino} == page) {
        return Failure(WriteError::ScriptIsPage, EEXIST);
    }
    // A rename would replace a script the user may not write: refuse it instead.
    if (!WritableByItsOwner(found) &&
        ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return Failure(WriteError::ScriptNotWritable);
    }
    return {};
}

WriteResult ScriptFile::CreateTemporary() {
    folder_ = OpenScriptFolder(FolderOf(target_), folder_status_, own_folder_);
    if (folder_ < 0) {
        return Failure(WriteError::TemporaryFile);
    }
    folder_answers_ = AnswersFor(folder_, folder_status_);
    const bool keeps_every_name = folder_answers_.keeps_every_name;
    if (keeps_every_name && target_exists_) {
        return Failure(WriteError::ScriptReplace, EPERM);
    }
    bool unsupported = false;
    if (auto result = CreateUnnamed(unsupported); !unsupported) {
        return result;
    }
    if (keeps_every_name) {
        return Failure(WriteError::TemporaryFile, EPERM);  // a named file would stay for ever
    }
    return CreateNamed();
}

WriteResult ScriptFile::CreateUnnamed(bool& unsupported) {
    const mode_t mode = WantedMode();
    const bool given = ModeGivenAtCreation(mode, folder_answers_);
    fd_.Reset(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, given ? mode : 0666));
    if (!fd_) {
        unsupported = FileSystemHasNoUnnamedFiles(errno);
        return Failure(WriteError::TemporaryFile);
    }
    if (!CanBeNamedThroughProc(fd_.Get())) {
        fd_.Reset();
        unsupported = true;
        return Failure(WriteError::TemporaryFile, ENOENT);
    }
    mode_given_ = given;
    return {};
}

WriteResult ScriptFile::CreateNamed() {
    if (!scratch_.Reserve()) {
        return Failure(WriteError::TemporaryFile, EMFILE);  // it could not be removed on a signal
    }
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        std::string name = HiddenName();
        const UninterruptedStep step;  // the file exists only once it is recorded
        fd_.Reset(::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
        if (!fd_) {
            if (errno == EEXIST) {
                continue;
            }
            return Failure(WriteError::TemporaryFile);
        }
        if (!scratch_.Record(folder_, name)) {
            ::unlinkat(folder_, name.c_str(), 0);
            fd_.Reset();
            return Failure(WriteError::TemporaryFile, ENAMETOOLONG);
        }
        scratch_name_ = std::move(name);
        return {};
    }
    return Failure(WriteError::TemporaryFile, EEXIST);
}

// The old script's bits, or those of a new file.
mode_t ScriptFile::WantedMode() const {
    return target_exists_ ? target_status_.st_mode & 07777 : 0666 & ~CurrentUmask();
}

WriteResult ScriptFile::SetPermissions() {
    if (target_exists_) {
        KeepOwnership();
    }
    // Before the attributes: an access list copied after it sets the group's bits again.
    if (!mode_given_ && ::fchmod(fd_.Get(), WantedMode()) != 0) {
        return Failure(WriteError::TemporaryFile);
    }
    if (!target_exists_) {
        return {};
    }
    if (auto result = CopyExtendedAttributes(); !result.Ok()) {
        return result;
    }
    return CopyFileFlags();
}

// The old script's owner where we may (as root, or when it is ours), else its group where
// we are a member of it; a script that keeps neither is the writer's, which is told.
void ScriptFile::KeepOwnership() {
    if (OwnershipKeptAlready()) {
        return;
    }
    const int fd = fd_.Get();
    if (::fchown(fd, target_status_.st_uid, target_status_.st_gid) == 0 ||
        ::fchown(fd, static_cast<uid_t>(-1), target_status_.st_gid) == 0) {
        return;
    }
    ownership_lost_ = target_status_.st_uid != ThisProcess().user;
}

// A new file is the writer's, in the folder's group where the folder passes its group on
// (set-group-id, or a mount that always does) and in the writer's otherwise: the old
// script's owner and group are kept already where they are the same whichever rule holds.
bool ScriptFile::OwnershipKeptAlready() const {
    const ProcessIds writer = ThisProcess();
    if (target_status_.st_uid != writer.user) {
        return false;
    }
    const bool folder_group = (folder_status_.st_mode & S_ISGID) != 0;
    return target_status_.st_gid == folder_status_.st_gid &&
           (folder_group || target_status_.st_gid == writer.group);
}

// Every extended attribute of the old script, its access list (system.posix_acl_access)
// among them, so that nobody gains or loses access by the replacement. A script without
// any costs one call.
WriteResult ScriptFile::CopyExtendedAttributes() {
    const char* const old_script = target_.c_str();
    const ssize_t listed = ::llistxattr(old_script, nullptr, 0);
    if (listed == 0 || (listed < 0 && errno == ENOTSUP)) {
        return {};
    }
    std::vector<char> names(static_cast<std::size_t>(std::max<ssize_t>(listed, 0)));
    const ssize_t got = listed < 0 ? -1 : ::llistxattr(old_script, names.data(), names.size());
    if (got < 0) {
        return Failure(WriteError::ScriptAttributes);
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);
         at += std::strlen(&names[at]) + 1) {
        const char* const name = &names[at];
        const ssize_t size = ::lgetxattr(old_script, name, nullptr, 0);
        value.resize(static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        const ssize_t copied =
            size < 0 ? -1 : ::lgetxattr(old_script, name, value.data(), value.size());
        if (copied < 0 ||
            ::fsetxattr(fd_.Get(), name, value.data(), static_cast<std::size_t>(copied), 0) != 0) {
            return Failure(WriteError::ScriptAttributes);
        }
    }
    return {};
}

// The flags of the old script that a user may set (no dump, no atime, compression…).
WriteResult ScriptFile::CopyFileFlags() {
    if ((target_attributes_ & kFlagAttributes) == 0) {
        return {};
    }
    const UniqueFd old_script(
        ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    int ours = 0;
    if (!old_script || ::ioctl(old_script.Get(), FS_IOC_GETFLAGS, &flags) != 0 ||
        ::ioctl(fd_.Get(), FS_IOC_GETFLAGS, &ours) != 0) {
        return Failure(WriteError::ScriptAttributes);
    }
    ours |= flags & kKeptFileFlags;
    if (::ioctl(fd_.Get(), FS_IOC_SETFLAGS, &ours) != 0) {
        return Failure(WriteError::ScriptAttributes);
    }
    return {};
}

WriteResult ScriptFile::PutInPlace() {
    if (!scratch_name_.empty()) {
        return target_exists_ ? RenameOver() : MoveToNewName();
    }
    return target_exists_ ? LinkAndRename() : LinkAsNewScript();
}

// No script was there when asked: one that has appeared since is no one's to replace.
WriteResult ScriptFile::LinkAsNewScript() {
    if (LinkUnnamed(fd_.Get(), folder_, target_name_.c_str()) != 0) {
        return Failure(errno == EEXIST ? WriteError::ScriptAppeared : WriteError::ScriptReplace);
    }
    return {};
}

// An existing script is replaced by a rename, which needs a name to move from.
WriteResult ScriptFile::LinkAndRename() {
    if (!scratch_.Reserve()) {
        return Failure(WriteError::ScriptReplace, EMFILE);  // it could not be removed on a signal
    }
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        const std::string name = HiddenName();
        const UninterruptedStep step;
        if (LinkUnnamed(fd_.Get(), folder_, name.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return Failure(WriteError::ScriptReplace);
        }
        if (!scratch_.Record(folder_, name)) {
            ::unlinkat(folder_, name.c_str(), 0);
            return Failure(WriteError::ScriptReplace, ENAMETOOLONG);
        }
        const int renamed = ::renameat(folder_, name.c_str(), folder_, target_name_.c_str());
        const int error_number = errno;
        if (renamed != 0) {
            ::unlinkat(folder_, name.c_str(), 0);
        }
        scratch_.Forget();
        return renamed == 0 ? WriteResult{} : Failure(WriteError::ScriptReplace, error_number);
    }
    return Failure(WriteError::ScriptReplace, EEXIST);
}

WriteResult ScriptFile::RenameOver() {
    const UninterruptedStep step;
    if (::renameat(folder_, scratch_name_.c_str(), folder_, target_name_.c_str()) != 0) {
        return Failure(WriteError::ScriptReplace);
    }
    scratch_.Forget();
    scratch_name_.clear();
    return {};
}

// The hidden file takes the script's name only if nothing has taken it meanwhile.
WriteResult ScriptFile::MoveToNewName() {
    const UninterruptedStep step;
    const int folder = folder_;
    const char* from = scratch_name_.c_str();
    const char* to = target_name_.c_str();
    int moved = ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
    if (moved != 0 && RenameNotSupported(errno)) {
        // A second name that the hidden one then gives up, where renaming cannot refuse.
        moved = ::linkat(folder, from, folder, to, 0);
        if (moved == 0) {
            ::unlinkat(folder, from, 0);
        } else if (errno != EEXIST) {
            // No hard links either: the last look is as close to the rename as can be.
            struct stat status {};
            if (::fstatat(folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
                errno = EEXIST;
            } else if (errno == ENOENT) {
                moved = ::renameat(folder, from, folder, to);
            }
        }
    }
    if (moved != 0) {
        return Failure(errno == EEXIST ? WriteError::ScriptAppeared : WriteError::ScriptReplace);
    }
    scratch_.Forget();
    scratch_name_.clear();
    return {};
}

WriteResult ScriptFile::Commit() {
    if (write_error_ != 0) {
        return Failure(WriteError::ScriptWrite, write_error_);
    }
    const auto flush_start = std::chrono::steady_clock::now();
    const int flushed = ::fdatasync(fd_.Get());
    RecordFlushWait(std::chrono::steady_clock::now() - flush_start);
    if (flushed != 0) {
        return Failure(WriteError::ScriptFlush);
    }
    if (auto result = PutInPlace(); !result.Ok()) {
        return result;
    }
    committed_ = true;
    fd_.Reset();
    // Make the rename itself durable, now or with the batch's run; the script is complete
    // either way.
    if (!DeferFolderSync(folder_, folder_status_)) {
        SyncFolder(folder_);
    }
    WriteResult done;
    done.ownership_lost = ownership_lost_;
    return done;
}

}  // namespace tagsmith
