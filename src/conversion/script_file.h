#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "background_writer.h"
#include "byte_sink.h"
#include "existing_script.h"
#include "file_identity.h"
#include "scratch_name.h"
#include "script_target.h"
#include "tagsmith/unique_fd.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// What the script's folder tells of the files made in it.
struct FolderAnswers {
    bool keeps_every_name = false;     // append-only or immutable: nothing can be renamed away
    bool default_access_list = false;  // new files take their bits from it, not the umask
};

// A new script that takes the place of the old one only once it is complete: it is
// written to an unnamed (or, where the file system has none, a hidden) file in the
// script's folder, flushed to disk and then renamed over the script. Until Commit
// succeeds, the old script stays exactly as it was; an abandoned one leaves nothing,
// nor does a process that a termination signal ends (see termination_signals.h).
class ScriptFile final : public ByteSink {
public:
    ScriptFile();
    ~ScriptFile() override;
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Prepares the new script for `path`; `page` is the identity of the open page, which
    // the script must never be. With `background` (on Windows), blocks are written on a
    // thread of their own; otherwise each is written as it is handed over. A non-empty
    // `expected_target` is the file that `path` must lead to (see ScriptTarget); a non-null
    // `found` is what FindScriptTarget has just told of `path` (see WriteScript).
    WriteResult Begin(const std::string& path, const FileIdentity& page, bool background,
                      ExistingScript existing = ExistingScript::MayBeReplaced,
                      const std::string& expected_target = {}, const ScriptTarget* found = nullptr);

    // Sets aside room on the disk for the first `bytes` of the script, where the file
    // system can; a hint, which changes nothing when it fails.
    void Reserve(off_t bytes);

    // Writes or queues the filled block and lends the next; the first failure sticks
    // and is told by Error and Commit.
    std::span<char> Exchange(std::span<char> filled, std::size_t used) override;
    WriteResult Error() const override;

    WriteResult Commit();

private:
    WriteResult ResolveTarget(const std::string& path, const FileIdentity& page,
                              ExistingScript existing, const std::string& expected_target,
                              const ScriptTarget* found);
    WriteResult CreateTemporary();
    WriteResult CreateUnnamed(bool& unsupported);
    WriteResult CreateNamed();
    mode_t WantedMode() const;
    WriteResult SetPermissions();
    void KeepOwnership();
    WriteResult KeepSecurity();
    bool OwnershipKeptAlready() const;
    WriteResult CopyExtendedAttributes();
    WriteResult CopyFileFlags();
    WriteResult PutInPlace();
    WriteResult LinkAsNewScript();
    WriteResult LinkAndRename();
    WriteResult RenameOver();
    WriteResult MoveToNewName();
    void RemoveScratch();
    // Counts `bytes` more written on this thread and, every kWritebackStep, asks the disk
    // to start on them, where the system lets a file's range be asked for.
    void StartWriteback(std::size_t bytes);

    std::string target_;       // the file that is replaced (trusted links followed)
    std::string target_name_;  // its name in its folder
    int folder_ = -1;          // the script's folder; every name is made relative to it
    UniqueFd own_folder_;      // that folder, unless a run keeps it open
    struct stat folder_status_ {};
    FolderAnswers folder_answers_;
    ScratchName scratch_;       // forgotten before the folder closes
    std::string scratch_name_;  // the hidden file's name, when it has one
    UniqueFd fd_;
    bool target_exists_ = false;
    struct stat target_status_ {};
    std::uint64_t target_attributes_ = 0;     // its statx attributes
    bool mode_given_ = false;                 // the file was made with its bits
    bool ownership_lost_ = false;             // the new script is the writer's, group too
    std::optional<BackgroundWriter> writer_;  // ends before fd_ closes
    int write_error_ = 0;                     // of the writes on the calling thread
    off_t written_ = 0;                       // by those writes
    off_t writeback_started_ = 0;             // of the bytes written, those asked for
    bool committed_ = false;
};

}  // namespace tagsmith
