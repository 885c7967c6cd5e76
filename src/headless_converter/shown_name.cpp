#include "shown_name.h"

#include <array>

#include "tagsmith/paths.h"

namespace tagsmith {

namespace {

constexpr unsigned char kDelete = 0x7f;

// The letter escapes of C for the control characters that have one, by code.
constexpr std::array<char, 14> kLetterEscapes = {0,   0,   0,   0,   0,   0,   0,
                                                 'a', 'b', 't', 'n', 'v', 'f', 'r'};

// A backslash begins an escape, so a plain one is doubled; where it separates folders
// (Windows) it is no part of a name and stays as it is.
constexpr bool kBackslashInNames = kPathSeparators.find('\\') == std::string_view::npos;

bool IsShownEscaped(unsigned char byte) {
    return byte < 0x20 || byte == kDelete || (byte == '\\' && kBackslashInNames);
}

void WriteEscaped(unsigned char byte, ReportOutput& out) {
    out.Put('\\');
    if (byte == '\\') {
        out.Put('\\');
    } else if (byte < kLetterEscapes.size() && kLetterEscapes[byte] != 0) {
        out.Put(kLetterEscapes[byte]);
    } else {
        for (const int shift : {6, 3, 0}) {
            out.Put(static_cast<char>('0' + ((byte >> shift) & 7)));
        }
    }
}

}  // namespace

bool NeedsShowing(std::string_view name) {
    for (const char c : name) {
        if (IsShownEscaped(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

// The bytes between two escapes are written in one piece.
void WriteShownName(std::string_view name, ReportOutput& out) {
    std::size_t plain = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (IsShownEscaped(byte)) {
            if (at > plain) {
                out.Write(name.substr(plain, at - plain));
            }
            WriteEscaped(byte, out);
            plain = at + 1;
        }
    }
    out.Write(name.substr(plain));
}

}  // namespace tagsmith
