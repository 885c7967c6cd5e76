#pragma once

#include <QString>

#include <string>

namespace tagsmith {

// The one command-line text that names the page: every argument after the program's
// name, as the user gave it, joined by single blanks. Not split, trimmed or unquoted.
// File names keep their case where the file system tells case apart.
QString CommandLineText(int argc, const char* const* argv);

// The same text as the file system's bytes, exactly as the arguments held them, so that a
// name in no valid encoding still names its file.
std::string CommandLineBytes(int argc, const char* const* argv);

}  // namespace tagsmith
