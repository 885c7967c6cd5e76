#pragma once

namespace tagsmith {

// Which step of writing a script failed; the user is told the same in every case,
// the tests and the debugger are told which.
enum class WriteError {
    None,
    PageUnreadable,     // the page cannot be opened
    PageNotRegular,     // the page is no regular file
    PageRead,           // reading the page failed
    PageChanged,        // the page changed while it was read
    ScriptUnresolved,   // the script path cannot be followed (a dangling link…)
    ScriptLinkRefused,  // a link at the script path is not followed (another user's…)
    ScriptNotRegular,   // a folder or device stands at the script path
    ScriptIsPage,       // the script path names the page itself
    ScriptNotWritable,  // the user may not write the existing script
    ScriptAttributes,   // the old script's attributes or flags cannot be given to the new one
    TemporaryFile,      // no new file can be made in the script's folder
    ScriptWrite,        // writing the new script failed
    ScriptFlush,        // flushing it to disk failed
    ScriptReplace,      // putting it in place failed
    ScriptAppeared,     // a script appeared that was not there when asked
    NoResources,        // the system gave no thread or memory to write with
};

// Whether the failure concerns the page (or else the script and its folder).
constexpr bool ConcernsPage(WriteError error) {
    return error == WriteError::PageUnreadable || error == WriteError::PageNotRegular ||
           error == WriteError::PageRead || error == WriteError::PageChanged;
}

struct WriteResult {
    WriteError error = WriteError::None;
    int error_number = 0;  // errno of the failing call
    // Replaced, but the new script could keep neither the old one's owner nor its group.
    bool ownership_lost = false;

    bool Ok() const { return error == WriteError::None; }
};

}  // namespace tagsmith
