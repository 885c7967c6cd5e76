#include "shown_name.h"

#include <array>

namespace tagsmith {

namespace {

constexpr unsigned char kDelete = 0x7f;

// The letter escapes of C for the control characters that have one, by code.
constexpr std::array<char, 14> kLetterEscapes = {0,   0,   0,   0,   0,   0,   0,
                                                 'a', 'b', 't', 'n', 'v', 'f', 'r'};

bool IsShownEscaped(unsigned char byte) {
    return byte < 0x20 || byte == kDelete || byte == '\\';
}

void WriteEscaped(unsigned char byte, std::FILE* out) {
    std::fputc('\\', out);
    if (byte == '\\') {
        std::fputc('\\', out);
    } else if (byte < kLetterEscapes.size() && kLetterEscapes[byte] != 0) {
        std::fputc(kLetterEscapes[byte], out);
    } else {
        for (const int shift : {6, 3, 0}) {
            std::fputc('0' + ((byte >> shift) & 7), out);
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

void WriteShownName(std::string_view name, std::FILE* out) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsShownEscaped(byte)) {
            WriteEscaped(byte, out);
        } else {
            std::fputc(c, out);
        }
    }
}

}  // namespace tagsmith
