// Before the program's QApplication loads any font, a mount namespace of its own shows it the
// font folders of a fresh install made with --no-install-recommends: no compatible font, and
// of DejaVu only the core faces that the toolkit's own dependencies bring.
#include "fresh_install_fonts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tagsmith::testing {
namespace {

// Emptied: the compatible font, every other font folder, and the font caches, which are
// rebuilt inside so that no cache of the system is rewritten.
constexpr const char* kEmptied[] = {"/usr/share/wine/fonts", "/usr/share/fonts",
                                    "/usr/local/share/fonts", "/var/cache/fontconfig"};
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kCoreFaces[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                      "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                      "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};

std::string Failed(const std::string& step) {
    return step + ": " + std::strerror(errno);
}

bool EmptyFolderOver(const char* folder) {
    return !std::filesystem::is_directory(folder) ||
           ::mount("tmpfs", folder, "tmpfs", 0, "mode=0755") == 0;
}

std::vector<std::pair<std::string, std::string>> ReadCoreFaces() {
    std::vector<std::pair<std::string, std::string>> faces;
    for (const char* name : kCoreFaces) {
        std::ifstream in(std::string(kDejaVuDir) + "/" + name, std::ios::binary);
        if (in) {
            faces.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return faces;
}

bool WriteFaces(const std::vector<std::pair<std::string, std::string>>& faces) {
    std::error_code error;
    std::filesystem::create_directories(kDejaVuDir, error);
    for (const auto& [name, bytes] : faces) {
        std::ofstream out(std::string(kDejaVuDir) + "/" + name, std::ios::binary);
        out << bytes;
        if (!out) {
            return false;
        }
    }
    return true;
}

std::string ShowFreshInstallFonts() {
    const auto faces = ReadCoreFaces();
    if (::unshare(CLONE_NEWNS) != 0) {
        return Failed("a mount namespace of its own");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return Failed("making the mounts private");
    }
    for (const char* folder : kEmptied) {
        if (!EmptyFolderOver(folder)) {
            return Failed(std::string("an empty folder over ") + folder);
        }
    }
    return WriteFaces(faces) ? std::string() : Failed("the core DejaVu faces");
}

const std::string failure = ShowFreshInstallFonts();

}  // namespace

bool FreshInstallFontsShown() {
    return failure.empty();
}

QString FreshInstallFontsFailure() {
    return QString::fromStdString(failure);
}

}  // namespace tagsmith::testing
