#include "console_front_end.h"

namespace tagsmith {

namespace {

// A CR LF inside a message becomes the terminal's own line break.
std::string WithTerminalLineBreaks(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines += text[i];
    }
    return lines;
}

}  // namespace

void ConsoleFrontEnd::WriteLine(const std::string& text) {
    const std::string line = WithTerminalLineBreaks(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), output_);
    std::fflush(output_);
}

void ConsoleFrontEnd::SetStatus(const std::string& text, StatusColor color) {
    if (report_ == ConsoleReport::Everything || color == StatusColor::Red) {
        WriteLine(text);
    }
}

void ConsoleFrontEnd::ShowMessage(const std::string& text) {
    WriteLine(text);
}

void ConsoleFrontEnd::AskConfirm(const std::string& text) {
    switch (answers_) {
        case ConsoleAnswers::Yes:
            if (report_ == ConsoleReport::Everything) {
                WriteLine(text);
            }
            state_.DialogAnswer = ConversionState::kConfirmed;
            return;
        case ConsoleAnswers::Ask: {
            const std::string prompt = WithTerminalLineBreaks(text) + " [y/N] ";
            std::fwrite(prompt.data(), 1, prompt.size(), output_);
            std::fflush(output_);
            if (ReadYes()) {
                state_.DialogAnswer = ConversionState::kConfirmed;
            }
            return;
        }
        case ConsoleAnswers::No:
            WriteLine(text);
            return;
    }
}

bool ConsoleFrontEnd::ReadYes() {
    char answer[64] = {};
    if (std::fgets(answer, sizeof answer, input_) == nullptr) {
        return false;
    }
    return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace tagsmith
