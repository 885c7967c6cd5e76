#pragma once

namespace tagsmith {

// Which step of writing a script failed; the user is told the same in every case,
// the tests and the debugger are told which.
enum class WriteError {
    None,
    PageUnreadable,     // the page cannot be opened
    PageNotRegular,     // the page is no regular file
    PageRead,           // reading the page failed
    ScriptUnresolved,   // the script path cannot be followed (a dangling link…)
    ScriptNotRegular,   // a folder or device stands at the script path
    ScriptIsPage,       // the script path names the page itself
    ScriptNotWritable,  // the user may not write the existing script
    TemporaryFile,      // no new file can be made in the script's folder
    ScriptWrite,        // writing the new script failed
    ScriptFlush,        // flushing it to disk failed
    ScriptReplace,      // putting it in place failed
    NoResources,        // the system gave no thread or memory to write with
};

struct WriteResult {
    WriteError error = WriteError::None;
    int error_number = 0;  // errno of the failing call

    bool Ok() const { return error == WriteError::None; }
};

}  // namespace tagsmith
