// WriteScript on Windows: the page is opened with the wide call, shared with every other
// reader and writer, and read a block at a time.
#include "write_script.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "engine_blocks.h"
#include "file_io.h"
#include "page_file.h"
#include "script_file.h"
#include "script_formatter.h"
#include "system_error.h"
#include "tagsmith/unique_fd.h"
#include "wide_text.h"

namespace tagsmith {

namespace {

WriteResult FeedRead(int page, ScriptFormatter& formatter, const ScriptFile& script,
                     off_t& bytes_read) {
    const std::span<char> block = ReadBlock(0);
    for (;;) {
        const ssize_t got = ReadSome(page, block, bytes_read);
        if (got < 0) {
            return {WriteError::PageRead, errno};
        }
        if (got == 0) {
            return {};
        }
        bytes_read += static_cast<off_t>(got);
        formatter.Feed({block.data(), static_cast<std::size_t>(got)});
        if (auto result = script.Error(); !result.Ok()) {
            return result;
        }
    }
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

WriteResult StreamPage(const std::string& page_path, const std::string& script_path,
                       ExistingScript existing, const std::string& expected_target) {
    // Shared with everyone: the page is only read, and an editor may save it meanwhile.
    const HANDLE handle = ::CreateFileW(Widen(page_path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {WriteError::PageUnreadable, LastErrno()};
    }
    UniqueFd page(::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY));
    if (!page) {
        ::CloseHandle(handle);
        return {WriteError::PageUnreadable, EMFILE};
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return {WriteError::PageNotRegular, EINVAL};
    }
    const auto facts = FactsOf(handle);
    if (!facts) {
        return {WriteError::PageUnreadable, LastErrno()};
    }
    if ((facts->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {WriteError::PageNotRegular, EINVAL};
    }

    const bool background = facts->size >= kThreadedFrom;
    ScriptFile script;
    if (auto result =
            script.Begin(script_path, facts->identity, background, existing, expected_target);
        !result.Ok()) {
        return result;
    }
    ScriptFormatter formatter(script);
    off_t bytes_read = 0;
    if (auto result = FeedRead(page.Get(), formatter, script, bytes_read); !result.Ok()) {
        return result;
    }
    if (PageChanged(handle, *facts, bytes_read)) {
        return {WriteError::PageChanged, EAGAIN};
    }
    formatter.Finish();
    return script.Commit();
}

}  // namespace

WriteResult WriteScript(const std::string& page_path, const std::string& script_path,
                        ExistingScript existing, const std::string& expected_target) {
    // The system may refuse the writing thread or the buffers: that is a failed write like
    // any other, and everything made so far is undone on the way out.
    try {
        return StreamPage(page_path, script_path, existing, expected_target);
    } catch (const std::system_error& error) {
        return {WriteError::NoResources, error.code().value()};
    } catch (const std::bad_alloc&) {
        return {WriteError::NoResources, ENOMEM};
    }
}

}  // namespace tagsmith
