#include "absolute_folder_of.h"

#include <filesystem>
#include <string>

#include "tagsmith/paths.h"

namespace tagsmith {
namespace {

QByteArray EndingInSeparator(std::string folder) {
    if (folder.empty() || folder.back() != kPathSeparator) {
        folder += kPathSeparator;
    }
    return QByteArray::fromStdString(folder);
}

}  // namespace

QByteArray AbsoluteFolderOf(const QByteArray& page_path) {
    const std::string folder = FolderOf(page_path.toStdString());
    if (folder.front() == kPathSeparator) {
        return EndingInSeparator(folder);
    }
    // A page found through the current folder: name that folder, since the file manager
    // knows nothing of our current folder. The paths stay bytes, whatever their encoding.
    std::error_code no_current_folder;
    const std::filesystem::path current = std::filesystem::current_path(no_current_folder);
    return EndingInSeparator((current / folder).lexically_normal().native());
}

}  // namespace tagsmith
