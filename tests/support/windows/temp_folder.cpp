// Temporary folders on Windows, named in UTF-8 like every path the engine takes.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "temp_folder.h"

namespace tagsmith::testing {

namespace {

// Going through u8string makes the path decode the bytes as UTF-8; on Windows a plain std::string
// would be read in the active code page.
std::filesystem::path PathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

}  // namespace

TempFolder::TempFolder() : TempFolder(Utf8Of(std::filesystem::temp_directory_path())) {}

TempFolder::TempFolder(const std::string& parent) {
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // The process id keeps concurrent runs apart, and adding the attempt changes the name even
        // if the clock stands still: tick 5000 gives 5000, then 5001.
        const std::string name = "tagsmith-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                 std::to_string(::GetTickCount64() + attempt);
        const std::filesystem::path path = PathOf(parent) / PathOf(name);
        std::error_code error;
        // True means the folder is new; an existing one gives false and moves on to the next name.
        if (std::filesystem::create_directory(path, error)) {
            path_ = Utf8Of(path);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + parent);
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A read-only attribute can block deletion on Windows, so write permission is added to every
    // entry first.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PathOf(path_), error)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(PathOf(path_), error);
}

std::vector<std::string> TempFolder::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(path_), error)) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    // Directory order is unspecified; sorting by bytes makes it repeatable, with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tagsmith::testing
