#include "page_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine_blocks.h"
#include "file_io.h"
#include "page_read.h"
#include "page_window.h"
#include "script_file.h"
#include "script_formatter.h"
#include "script_spool.h"
#include "tagsmith/unique_fd.h"

namespace tagsmith {

namespace {

// Pages larger than one block are mapped a window at a time and read in place. Reading
// them into a block instead cost a 300 MB page 20% more wall time and 38% more cpu (the
// copy out of the page cache was a third of its cpu), and a 2 MiB page 15% more wall
// time; a 256 KiB page gained 4% by mapping, and one of 16 KiB lost 3%.
// 2 MiB windows hold the peak at 6.7 MiB; 8 MiB ones made it 12.9 MiB for no clear gain.
constexpr std::size_t kMapWindow = 2 * 1024 * 1024;

bool PageShrank(int page, off_t size) {
    struct stat now {};
    return ::fstat(page, &now) != 0 || now.st_size < size;
}

// Feeds the page from `bytes_read` to `size` window by window, as far as it can be
// mapped; reading goes on from where this stops.
WriteResult FeedMapped(int page, off_t size, ScriptFormatter& formatter, const ByteSink& script,
                       off_t& bytes_read) {
    while (bytes_read < size) {
        const auto length =
            static_cast<std::size_t>(std::min<off_t>(kMapWindow, size - bytes_read));
        const PageWindow window(page, bytes_read, length);
        if (!window.Mapped()) {
            return {};
        }
        formatter.Feed(window.Bytes());
        if (window.Faulted()) {
            return PageShrank(page, size) ? WriteResult{WriteError::PageChanged, EAGAIN}
                                          : WriteResult{WriteError::PageRead, EIO};
        }
        bytes_read += static_cast<off_t>(length);
        if (auto result = script.Error(); !result.Ok()) {
            return result;
        }
    }
    return {};
}

// `bytes_read` counts what came.
WriteResult FeedPage(int page, off_t size, ScriptFormatter& formatter, const ByteSink& script,
                     off_t& bytes_read) {
    if (size > static_cast<off_t>(kBlockSize)) {
        if (auto result = FeedMapped(page, size, formatter, script, bytes_read); !result.Ok()) {
            return result;
        }
    }
    return FeedRead(page, size, formatter, script, bytes_read);
}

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

WriteResult OpenPage(const std::string& page_path, UniqueFd& page, struct stat& page_status) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    page.Reset(::open(page_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!page) {
        return {WriteError::PageUnreadable, errno};
    }
    if (::fstat(page.Get(), &page_status) != 0) {
        return {WriteError::PageUnreadable, errno};
    }
    if (!S_ISREG(page_status.st_mode)) {
        return {WriteError::PageNotRegular, EINVAL};
    }
    if (page_status.st_size > static_cast<off_t>(kBlockSize)) {
        ::posix_fadvise(page.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // one read needs no advice
    }
    return {};
}

// The script of the whole page into `sink`, or the failure; a page that changed while it
// was read has no script.
WriteResult FormatWholePage(int page, const struct stat& page_status, ByteSink& sink) {
    ScriptFormatter formatter(sink);
    off_t bytes_read = 0;
    if (auto result = FeedPage(page, page_status.st_size, formatter, sink, bytes_read);
        !result.Ok()) {
        return result;
    }
    if (PageChanged(page, page_status, bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return {};
}

}  // namespace

WriteResult StreamPage(const std::string& page_path, const std::string& script_path,
                       ExistingScript existing, const std::string& expected_target,
                       const ScriptTarget* found) {
    UniqueFd page;
    struct stat page_status {};
    if (auto result = OpenPage(page_path, page, page_status); !result.Ok()) {
        return result;
    }

    // The script is written on this thread, the disk asked to start on it as it grows. A
    // thread of its own for writing (a page of 8 MiB and more) cost a 300 MB page 12% more
    // cpu for 8% less wall time (0.199 s against 0.178 s of cpu, 0.233 s against 0.252 s,
    // medians of 11 pairs), the blocks filled on one core copied out on another.
    ScriptFile script;
    if (auto result = script.Begin(script_path, {page_status.st_dev, page_status.st_ino}, false,
                                   existing, expected_target, found);
        !result.Ok()) {
        return result;
    }
    if (page_status.st_size >= kWritebackStep) {
        script.Reserve(page_status.st_size);
    }
    if (auto result = FormatWholePage(page.Get(), page_status, script); !result.Ok()) {
        return result;
    }
    return script.Commit();
}

namespace {

// The page never receives its own script: a stream that is the page is refused before a
// byte is read.
WriteResult RefuseOwnPage(int out, const struct stat& page_status) {
    struct stat out_status {};
    if (::fstat(out, &out_status) != 0) {
        return {WriteError::ScriptWrite, errno};
    }
    if (S_ISREG(out_status.st_mode) && out_status.st_dev == page_status.st_dev &&
        out_status.st_ino == page_status.st_ino) {
        return {WriteError::ScriptIsPage, EEXIST};
    }
    return {};
}

}  // namespace

WriteResult SpoolPageAt(const std::string& page_path, int out, ScriptSpool& spool) {
    UniqueFd page;
    struct stat page_status {};
    if (auto result = OpenPage(page_path, page, page_status); !result.Ok()) {
        return result;
    }
    if (auto result = RefuseOwnPage(out, page_status); !result.Ok()) {
        return result;
    }
    return FormatWholePage(page.Get(), page_status, spool);
}

namespace {

// Reads from where the descriptor stands to its end, with read(): a pipe or a terminal
// has no size and cannot be mapped.
WriteResult FeedStream(int page, ScriptFormatter& formatter, off_t& bytes_read) {
    const std::span<char> block = ReadBlock(0);
    for (;;) {
        const ssize_t got = ::read(page, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {WriteError::PageRead, errno};
        }
        if (got == 0) {
            return {};
        }
        bytes_read += static_cast<off_t>(got);
        formatter.Feed({block.data(), static_cast<std::size_t>(got)});
    }
}

}  // namespace

// A regular file is held to the rules of a named page: not its own script, and not
// changed while it is read (from where it stood).
WriteResult SpoolOpenPage(int page, int out, ScriptSpool& spool) {
    struct stat page_status {};
    if (::fstat(page, &page_status) != 0) {
        return {WriteError::PageUnreadable, errno};
    }
    const bool regular = S_ISREG(page_status.st_mode);
    const off_t start = regular ? ::lseek(page, 0, SEEK_CUR) : 0;
    if (regular) {
        if (auto result = RefuseOwnPage(out, page_status); !result.Ok()) {
            return result;
        }
    }
    ScriptFormatter formatter(spool);
    off_t bytes_read = 0;
    if (auto result = FeedStream(page, formatter, bytes_read); !result.Ok()) {
        return result;
    }
    if (regular && PageChanged(page, page_status, start + bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return {};
}

}  // namespace tagsmith
