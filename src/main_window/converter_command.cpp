/*
 * Chooses the words by which advice can name the converter: PATH is searched first, then two
 * places relative to the running executable's folder, and the first runnable file decides. When
 * none is found, the bare name is returned all the same, so the result is never empty.
 */
#include "converter_command.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>
#include <climits>

namespace tagsmith {

namespace {

constexpr std::string_view kConverterName = "tagsmith-convert";

// Where the converter lies seen from this program's folder: installed beside it, or built
// in its own folder of the build tree.
constexpr std::array<std::string_view, 2> kBesideThisProgram = {
    "/",
    "/../headless_converter/",
};

// Folders can pass the X_OK test too, so only a regular file counts; stat follows links, so a link
// to one is accepted.
bool IsRunnable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool OnSearchPath() {
    const char* search = std::getenv("PATH");
    std::string_view rest = search != nullptr ? search : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry is the current folder, which a shell would search too.
        const std::string base = folder.empty() ? std::string(".") : std::string(folder);
        if (IsRunnable(base + "/" + std::string(kConverterName))) {
            return true;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

std::string ThisProgramsFolder() {
    std::array<char, PATH_MAX> target{};
    // readlink adds no closing zero, so the returned length bounds the path; a failure gives an
    // empty folder, which ConverterCommand passes over.
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
    if (length <= 0) {
        return {};
    }
    const std::string program(target.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

std::string ConverterCommand() {
    if (OnSearchPath()) {
        return std::string(kConverterName);
    }
    const std::string folder = ThisProgramsFolder();
    for (const std::string_view place : kBesideThisProgram) {
        const std::string candidate = folder + std::string(place) + std::string(kConverterName);
        if (!folder.empty() && IsRunnable(candidate)) {
            // Resolving turns "/b/main_window/../headless_converter/tagsmith-convert" into
            // "/b/headless_converter/tagsmith-convert"; if that fails, the longer path still
            // serves.
            std::array<char, PATH_MAX> resolved{};
            return ::realpath(candidate.c_str(), resolved.data()) != nullptr
                       ? std::string(resolved.data())
                       : candidate;
        }
    }
    return std::string(kConverterName);
}

}  // namespace tagsmith
