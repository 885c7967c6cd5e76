#include <windows.h>

#include "tagsmith/paths.h"
#include "wide_text.h"

namespace tagsmith {

FileQuery QueryRegularFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0
                   ? FileQuery::Found
                   : FileQuery::Missing;
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileQuery::Missing
                                                                          : FileQuery::Unanswered;
}

}  // namespace tagsmith
