// ScriptFile on Windows. The hidden file is marked for deletion from the moment it exists,
// so the system removes it however the process ends; only once it has taken the script's
// name is the mark taken back.
#include "script_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "file_io.h"
#include "flush_wait_record.h"
#include "page_file.h"
#include "system_error.h"
#include "tagsmith/paths.h"
#include "tagsmith/termination_signals.h"
#include "wide_text.h"

namespace tagsmith {

namespace {

constexpr int kHiddenNameAttempts = 100;

// The attributes of an old script that the new one keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

WriteResult Failure(WriteError error, int error_number = LastErrno()) {
    return {error, error_number};
}

HANDLE HandleOf(const UniqueFd& fd) {
    // The C runtime keeps the handle as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd.Get()));
}

std::string FullPathOf(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return Narrow(full);
}

std::string HiddenName(int attempt) {
    return ".tagsmith-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
}

bool MarkForDeletion(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

// Gives the open file the name `to`, over an existing file only when `replace`; the
// system refuses a name that exists otherwise.
bool RenameOpenFile(HANDLE file, const std::wstring& to, bool replace) {
    const std::size_t name_bytes = to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(rename->FileName, to.data(), name_bytes);
    return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                        static_cast<DWORD>(buffer.size())) != 0;
}

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The parts of an old script's security that the new one keeps. Its audit list is not
// among them: reading it takes a privilege that users lack.
constexpr SECURITY_INFORMATION kKeptSecurity =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// The access the hidden file is opened with: to be written and deleted, and, where it
// replaces a script, to take that script's security.
DWORD HiddenFileAccess(bool replaces) {
    constexpr DWORD kSecurity = READ_CONTROL | WRITE_DAC | WRITE_OWNER;
    return GENERIC_WRITE | DELETE | (replaces ? kSecurity : 0);
}

// A file's security descriptor, self-relative; empty when it cannot be read.
std::vector<unsigned char> SecurityOf(const std::wstring& path) {
    DWORD needed = 0;
    ::GetFileSecurityW(path.c_str(), kKeptSecurity, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    if (needed == 0 ||
        ::GetFileSecurityW(path.c_str(), kKeptSecurity, descriptor.data(), needed, &needed) == 0) {
        descriptor.clear();
    }
    return descriptor;
}

// Whether the open file's volume keeps security at all (FAT and exFAT keep none, so that
// an old script there has nothing to hand on); a volume that cannot be asked is taken to.
bool VolumeKeepsSecurity(HANDLE file) {
    DWORD flags = 0;
    return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr,
                                           0) == 0 ||
           (flags & FILE_PERSISTENT_ACLS) != 0;
}

PSID OwnerIn(std::vector<unsigned char>& descriptor) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ::GetSecurityDescriptorOwner(descriptor.data(), &owner, &defaulted);
    return owner;
}

// Whether the open file's owner is `owner`.
bool OwnedBy(HANDLE file, PSID owner) {
    DWORD needed = 0;
    ::GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    return needed != 0 &&
           ::GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, descriptor.data(), needed,
                                     &needed) != 0 &&
           owner != nullptr && OwnerIn(descriptor) != nullptr &&
           ::EqualSid(owner, OwnerIn(descriptor)) != 0;
}

}  // namespace

ScriptFile::ScriptFile() = default;

// An unfinished hidden file goes when it closes, since it is marked for deletion.
ScriptFile::~ScriptFile() = default;

// Nothing is set aside on Windows, where no figure has asked for it.
void ScriptFile::Reserve(off_t /*bytes*/) {}

// Windows has no call that starts the writing of a range of a file alone.
void ScriptFile::StartWriteback(std::size_t /*bytes*/) {}

WriteResult ScriptFile::Begin(const std::string& path, const FileIdentity& page, bool background,
                              ExistingScript existing, const std::string& expected_target,
                              const ScriptTarget* found) {
    if (auto result = ResolveTarget(path, page, existing, expected_target, found); !result.Ok()) {
        return result;
    }
    if (auto result = CreateTemporary(); !result.Ok()) {
        return result;
    }
    if (background) {
        writer_.emplace(fd_.Get());
    }
    return {};
}

// Windows follows no link at the script's name: the script path is the file replaced.
WriteResult ScriptFile::ResolveTarget(const std::string& path, const FileIdentity& page,
                                      ExistingScript existing, const std::string& /*expected*/,
                                      const ScriptTarget* /*found: nothing is found here*/) {
    target_ = FullPathOf(path);
    target_name_ = NameOf(target_);
    const HANDLE handle =
        ::CreateFileW(Widen(target_).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Missing(::GetLastError()) ? WriteResult{} : Failure(WriteError::ScriptUnresolved);
    }
    const auto facts = FactsOf(handle);
    ::CloseHandle(handle);
    if (!facts) {
        return Failure(WriteError::ScriptUnresolved);
    }
    target_exists_ = true;
    if ((facts->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Failure(WriteError::ScriptNotRegular, EISDIR);
    }
    if (existing == ExistingScript::MustNotExist) {
        return Failure(WriteError::ScriptAppeared, EEXIST);  // nobody was asked about it
    }
    if (facts->identity == page) {
        return Failure(WriteError::ScriptIsPage, EEXIST);
    }
    // A rename would replace a script the user keeps read-only: refuse it instead.
    if ((facts->attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return Failure(WriteError::ScriptNotWritable, EACCES);
    }
    return {};
}

WriteResult ScriptFile::CreateTemporary() {
    const std::string folder = FolderOf(target_);
    const std::string joined =
        folder.empty() || kPathSeparators.find(folder.back()) != std::string_view::npos
            ? folder
            : folder + kPathSeparator;
    for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
        std::string name = joined + HiddenName(attempt);
        // Made and marked as one step: ended in between, the process would leave the file.
        const UninterruptedStep step;
        const HANDLE handle = ::CreateFileW(Widen(name).c_str(), HiddenFileAccess(target_exists_),
                                            0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return Failure(WriteError::TemporaryFile);
        }
        if (!MarkForDeletion(handle, true)) {
            const int error_number = LastErrno();
            ::CloseHandle(handle);
            ::DeleteFileW(Widen(name).c_str());
            return Failure(WriteError::TemporaryFile, error_number);
        }
        fd_.Reset(::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY));
        if (!fd_) {
            ::CloseHandle(handle);
            return Failure(WriteError::TemporaryFile, EMFILE);
        }
        scratch_name_ = std::move(name);
        return {};
    }
    return Failure(WriteError::TemporaryFile, EEXIST);
}

// The new script keeps the old one's attributes, and shows once it has its name.
WriteResult ScriptFile::SetPermissions() {
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (target_exists_) {
        const DWORD old = ::GetFileAttributesW(Widen(target_).c_str());
        if (old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) != 0) {
            attributes = old & kKeptAttributes;
        }
    }
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes;
    if (::SetFileInformationByHandle(HandleOf(fd_), FileBasicInfo, &basic, sizeof basic) == 0) {
        return Failure(WriteError::ScriptReplace);
    }
    return target_exists_ && VolumeKeepsSecurity(HandleOf(fd_)) ? KeepSecurity() : WriteResult{};
}

// The old script's access list, so that nobody gains or loses access by the replacement;
// its owner and group where we may set them, else its group; a script that keeps neither
// is the writer's, which is told.
WriteResult ScriptFile::KeepSecurity() {
    std::vector<unsigned char> old = SecurityOf(Widen(target_));
    const HANDLE file = HandleOf(fd_);
    if (old.empty() ||
        ::SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, old.data()) == 0) {
        return Failure(WriteError::ScriptAttributes);
    }
    if (::SetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                                  old.data()) != 0 ||
        ::SetKernelObjectSecurity(file, GROUP_SECURITY_INFORMATION, old.data()) != 0) {
        return {};
    }
    ownership_lost_ = !OwnedBy(file, OwnerIn(old));
    return {};
}

// The deletion mark is taken back before the rename and put back when it fails, so that
// the script, once named, is never deleted.
WriteResult ScriptFile::PutInPlace() {
    const HANDLE file = HandleOf(fd_);
    const UninterruptedStep step;
    if (!MarkForDeletion(file, false)) {
        return Failure(WriteError::ScriptReplace);
    }
    if (!RenameOpenFile(file, Widen(target_), target_exists_)) {
        const DWORD error = ::GetLastError();
        MarkForDeletion(file, true);
        ::SetLastError(error);
        const bool appeared = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        return Failure(appeared && !target_exists_ ? WriteError::ScriptAppeared
                                                   : WriteError::ScriptReplace);
    }
    scratch_name_.clear();
    return {};
}

WriteResult ScriptFile::Commit() {
    if (const int error = writer_ ? writer_->Finish() : write_error_; error != 0) {
        return Failure(WriteError::ScriptWrite, error);
    }
    const auto flush_start = std::chrono::steady_clock::now();
    const bool flushed = ::FlushFileBuffers(HandleOf(fd_)) != 0;
    const int error_number = LastErrno();
    RecordFlushWait(std::chrono::steady_clock::now() - flush_start);
    if (!flushed) {
        return Failure(WriteError::ScriptFlush, error_number);
    }
    if (auto result = SetPermissions(); !result.Ok()) {
        return result;
    }
    if (auto result = PutInPlace(); !result.Ok()) {
        return result;
    }
    committed_ = true;
    fd_.Reset();
    WriteResult done;
    done.ownership_lost = ownership_lost_;
    return done;
}

}  // namespace tagsmith
