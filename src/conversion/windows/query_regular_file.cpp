#include <windows.h>

#include "tagsmith/paths.h"
#include "wide_text.h"

namespace tagsmith {

FileQuery QueryRegularFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
            return FileQuery::Missing;
        }
        return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0
                   ? FileQuery::Found
                   : FileQuery::Unlisted;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileQuery::Missing
                                                                          : FileQuery::Unanswered;
}

}  // namespace tagsmith
