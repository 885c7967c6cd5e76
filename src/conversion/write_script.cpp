#include "write_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "background_reader.h"
#include "script_file.h"
#include "script_formatter.h"
#include "unique_fd.h"

namespace tagsmith {

namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A page written to while it was read gives a script of no one version of it. Files
// that report no size (those of /proc) are taken as read. A page renamed over or removed
// meanwhile changes its link count and so its change time, but the file that was opened
// is read whole: its change time counts only while its links stay as they were (it
// still tells a write whose modification time was set back).
bool PageChanged(int page, const struct stat& before, off_t bytes_read) {
    struct stat after {};
    if (::fstat(page, &after) != 0) {
        return true;
    }
    const bool links_changed = after.st_nlink != before.st_nlink;
    return after.st_size != before.st_size || !SameTime(after.st_mtim, before.st_mtim) ||
           (!links_changed && !SameTime(after.st_ctim, before.st_ctim)) ||
           (before.st_size != 0 && bytes_read != before.st_size);
}

WriteResult StreamPage(const std::string& page_path, const std::string& script_path,
                       ExistingScript existing) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    UniqueFd page(::open(page_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!page) {
        return {WriteError::PageUnreadable, errno};
    }
    struct stat page_status {};
    if (::fstat(page.Get(), &page_status) != 0) {
        return {WriteError::PageUnreadable, errno};
    }
    if (!S_ISREG(page_status.st_mode)) {
        return {WriteError::PageNotRegular, EINVAL};
    }
    ::posix_fadvise(page.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    ScriptFile script;
    if (auto result = script.Begin(script_path, page_status, existing); !result.Ok()) {
        return result;
    }
    ScriptFormatter formatter(script);
    BackgroundReader reader(page.Get());
    off_t bytes_read = 0;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        formatter.Feed(block);
        bytes_read += static_cast<off_t>(block.size());
        if (!script.Error().Ok()) {
            return script.Error();
        }
    }
    if (const int error = reader.Error(); error != 0) {
        return {WriteError::PageRead, error};
    }
    if (PageChanged(page.Get(), page_status, bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return script.Commit();
}

}  // namespace

WriteResult WriteScript(const std::string& page_path, const std::string& script_path,
                        ExistingScript existing) {
    // The system may refuse the reading and writing threads or their buffers: that is a
    // failed write like any other, and everything made so far is undone on the way out.
    try {
        return StreamPage(page_path, script_path, existing);
    } catch (const std::system_error& error) {
        return {WriteError::NoResources, error.code().value()};
    } catch (const std::bad_alloc&) {
        return {WriteError::NoResources, ENOMEM};
    }
}

}  // namespace tagsmith
