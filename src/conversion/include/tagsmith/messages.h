#pragma once

#include <string_view>

namespace tagsmith::messages {

inline constexpr std::string_view kLineBreak = "\r\n";

// Status line texts; the path follows where the text ends in a blank.
inline constexpr std::string_view kValidating = "Validating...";
inline constexpr std::string_view kProcessing = "Processing...";
inline constexpr std::string_view kFileNotFound = "File Not Found: ";
inline constexpr std::string_view kAlreadyExists = "File already exists! ";
inline constexpr std::string_view kCreated = "Created PERL File: ";
inline constexpr std::string_view kUnableToOpen = "Unable to Open File: ";
// After kCreated and the path, where the replaced script kept neither owner nor group.
inline constexpr std::string_view kOwnershipLost =
    " (its owner and group could not be kept: it is now yours)";

// Dialog texts; a line break and the path follow each.
inline constexpr std::string_view kErrorFileNotFound = "ERROR: File Not Found: ";
inline constexpr std::string_view kErrorAlreadyExists = "ERROR: File already exists ! ";
inline constexpr std::string_view kErrorUnableToOpen = "ERROR: Unable to Open File: ";

// The unrecognised-type question, in its three pieces around the extension and path.
inline constexpr std::string_view kErrorUnrecognizedType = "ERROR: Unrecognized file type : ";
inline constexpr std::string_view kContinueQuestion = "Continue Tagsmithing this file?";

inline constexpr std::string_view kContinueCaption = "C&ontiune";

}  // namespace tagsmith::messages
