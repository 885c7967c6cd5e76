// The test's files on Windows: UTF-8 names through the wide calls, bytes as they are.
#include "files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tagsmith::testing {

namespace {

// The char8_t string tells the path that the bytes are UTF-8. Plain char would be read in the
// system's code page and spoil names outside it.
std::filesystem::path PathOf(const std::string& utf8) {
    return {std::u8string(utf8.begin(), utf8.end())};
}

}  // namespace

// The mode is ignored here.
void WriteFile(const std::string& path, std::string_view bytes, mode_t /*mode*/) {
    std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush pushes buffered bytes out, and a stream that failed to open or write stays failed,
    // so this one check covers all three steps.
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream file(PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(path), error);
    return static_cast<mode_t>(status.permissions() & std::filesystem::perms::mask);
}

void Must(int result, const char* what) {
    if (result != 0) {
        throw std::runtime_error(what);
    }
}

}  // namespace tagsmith::testing
