// A page's script on Windows: the page is opened with the wide call, shared with every other
// reader and writer, and read a block at a time.
#include "page_script.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <optional>

#include "engine_blocks.h"
#include "file_io.h"
#include "page_file.h"
#include "page_read.h"
#include "script_file.h"
#include "script_formatter.h"
#include "script_spool.h"
#include "system_error.h"
#include "tagsmith/unique_fd.h"
#include "wide_text.h"

namespace tagsmith {

namespace {

HANDLE HandleOf(int fd) {
    // The C runtime keeps the handle as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// A page written to while it was read gives a script of no one version of it. A page
// renamed over or removed meanwhile changes its links and so its change time, but the
// file that was opened is read whole: its change time counts only while its links stay.
bool PageChanged(HANDLE page, const FileFacts& before, off_t bytes_read) {
    const auto after = FactsOf(page);
    if (!after) {
        return true;
    }
    const bool links_changed = after->links != before.links;
    return after->size != before.size || after->last_write != before.last_write ||
           (!links_changed && after->change != before.change) || bytes_read != before.size;
}

// Opens the page shared with everyone: it is only read, and an editor may save it
// meanwhile. Only a file on a disk is a page.
WriteResult OpenPage(const std::string& page_path, UniqueFd& page, FileFacts& facts) {
    const HANDLE handle = ::CreateFileW(Widen(page_path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {WriteError::PageUnreadable, LastErrno()};
    }
    page.Reset(::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY));
    if (!page) {
        ::CloseHandle(handle);
        return {WriteError::PageUnreadable, EMFILE};
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return {WriteError::PageNotRegular, EINVAL};
    }
    const auto told = FactsOf(handle);
    if (!told) {
        return {WriteError::PageUnreadable, LastErrno()};
    }
    if ((told->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {WriteError::PageNotRegular, EINVAL};
    }
    facts = *told;
    return {};
}

}  // namespace

WriteResult StreamPage(const std::string& page_path, const std::string& script_path,
                       ExistingScript existing, const std::string& expected_target,
                       const ScriptTarget* found) {
    UniqueFd page;
    FileFacts facts;
    if (auto result = OpenPage(page_path, page, facts); !result.Ok()) {
        return result;
    }
    const bool background = facts.size >= kThreadedFrom;
    ScriptFile script;
    if (auto result =
            script.Begin(script_path, facts.identity, background, existing, expected_target, found);
        !result.Ok()) {
        return result;
    }
    ScriptFormatter formatter(script);
    off_t bytes_read = 0;
    if (auto result = FeedRead(page.Get(), 0, formatter, script, bytes_read); !result.Ok()) {
        return result;
    }
    if (PageChanged(HandleOf(page.Get()), facts, bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return script.Commit();
}

namespace {

// The page never receives its own script: a stream that is the page is refused before a
// byte is read.
WriteResult RefuseOwnPage(int out, const FileFacts& page_facts) {
    const HANDLE handle = HandleOf(out);
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return {};
    }
    const auto out_facts = FactsOf(handle);
    if (!out_facts) {
        return {WriteError::ScriptWrite, LastErrno()};
    }
    if (out_facts->identity == page_facts.identity) {
        return {WriteError::ScriptIsPage, EEXIST};
    }
    return {};
}

}  // namespace

WriteResult SpoolPageAt(const std::string& page_path, int out, ScriptSpool& spool) {
    UniqueFd page;
    FileFacts facts;
    if (auto result = OpenPage(page_path, page, facts); !result.Ok()) {
        return result;
    }
    if (auto result = RefuseOwnPage(out, facts); !result.Ok()) {
        return result;
    }
    ScriptFormatter formatter(spool);
    off_t bytes_read = 0;
    if (auto result = FeedRead(page.Get(), 0, formatter, spool, bytes_read); !result.Ok()) {
        return result;
    }
    if (PageChanged(HandleOf(page.Get()), facts, bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return {};
}

namespace {

// Reads from where the handle stands to its end: a pipe or a console has no size, and a
// pipe whose writer is gone ends like a file.
WriteResult FeedStream(HANDLE page, ScriptFormatter& formatter, off_t& bytes_read) {
    const std::span<char> block = ReadBlock(0);
    for (;;) {
        DWORD got = 0;
        if (::ReadFile(page, block.data(), static_cast<DWORD>(block.size()), &got, nullptr) == 0) {
            if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) {
                return {};
            }
            return {WriteError::PageRead, LastErrno()};
        }
        if (got == 0) {
            return {};
        }
        bytes_read += static_cast<off_t>(got);
        formatter.Feed({block.data(), static_cast<std::size_t>(got)});
    }
}

}  // namespace

// A file on a disk is held to the rules of a named page: not its own script, and not
// changed while it is read (from where it stood).
WriteResult SpoolOpenPage(int page, int out, ScriptSpool& spool) {
    const HANDLE handle = HandleOf(page);
    std::optional<FileFacts> facts;
    LARGE_INTEGER start{};
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
        facts = FactsOf(handle);
        if (!facts || ::SetFilePointerEx(handle, {}, &start, FILE_CURRENT) == 0) {
            return {WriteError::PageUnreadable, LastErrno()};
        }
        if (auto result = RefuseOwnPage(out, *facts); !result.Ok()) {
            return result;
        }
    }
    ScriptFormatter formatter(spool);
    off_t bytes_read = 0;
    if (auto result = FeedStream(handle, formatter, bytes_read); !result.Ok()) {
        return result;
    }
    if (facts && PageChanged(handle, *facts, start.QuadPart + bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return {};
}

}  // namespace tagsmith
