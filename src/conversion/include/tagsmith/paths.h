#pragma once

#include <string>
#include <string_view>

#include "tagsmith/conversion_state.h"

namespace tagsmith {

// The rules by which the engine reads a path: where the script of a page goes, what
// type a page is, what stands at a path, and the folder and name parts of a path.

// Separator of folders in the paths this platform makes, and every character it takes as
// one: Windows itself reads / as it reads \.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The script beside the page: its file name cut at its first "." (a leading "." of a
// name does not count), followed by ".pl".
std::string ScriptPathFor(std::string_view page_path);

// InputPath becomes the path box text unchanged; OutputPath its script.
void DerivePaths(std::string_view path_box_text, ConversionState& state);

// The text after the last "." of the path; the whole path when it has none.
std::string FileExtension(std::string_view path);

// Whether the extension names one of the page types converted without asking.
bool IsRecognisedType(std::string_view extension);

// The folder that holds the file at `path`, without a closing separator: "." for a
// bare name, the root for a file in the root (C:\ on Windows, while C: alone is the
// drive's current folder). Files are made there and it is synced.
std::string FolderOf(std::string_view path);

// The last component of `path`.
std::string NameOf(std::string_view path);

// What the directory query tells of a path: a regular file (links followed) is
// found; folders, devices, sockets, FIFOs and missing paths are not. On Windows the query
// lists normal files only: a hidden or system file is there but unlisted; and it reports
// the file's stored name, which a pattern ("*", "?") or a short alias does not spell: that
// file is there under another name.
enum class FileQuery {
    Found,
    Missing,
    Unlisted,
    OtherName,
    Unanswered,  // the path cannot be queried at all (too long, a component is a file…)
};

FileQuery QueryRegularFile(const std::string& path);

// A page counts as found only when the query finds it.
inline bool PageFound(const std::string& path) {
    return QueryRegularFile(path) == FileQuery::Found;
}

// A script counts as existing unless the query says it is missing: the safe answer, so
// that an unlisted script, or one named by its alias, is asked about before it is replaced.
inline bool ScriptExists(const std::string& path) {
    return QueryRegularFile(path) != FileQuery::Missing;
}

}  // namespace tagsmith
