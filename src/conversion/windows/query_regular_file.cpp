#include <windows.h>

#include "ascii_case.h"
#include "tagsmith/paths.h"
#include "wide_text.h"

namespace tagsmith {

namespace {

FileQuery QueryFailure() {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileQuery::Missing
                                                                          : FileQuery::Unanswered;
}

// The listing's entry read against the path: its marks first, then the name it is stored by.
FileQuery QueryOf(const WIN32_FIND_DATAW& entry, const std::string& path) {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return FileQuery::Missing;
    }
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        return FileQuery::Unlisted;
    }
    return SameIgnoringCase(Narrow(entry.cFileName), NameOf(path)) ? FileQuery::Found
                                                                   : FileQuery::OtherName;
}

}  // namespace

// The folder's listing answers with the file's marks and its stored long name at once; the
// basic level leaves out the short alias, which is not compared.
FileQuery QueryRegularFile(const std::string& path) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileExW(Widen(path).c_str(), FindExInfoBasic, &entry,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return QueryFailure();
    }
    ::FindClose(search);
    return QueryOf(entry, path);
}

}  // namespace tagsmith
