#include "console_front_end.h"

#include <array>
#include <cstring>
#include <string_view>

#include "shown_name.h"
#include "tagsmith/messages.h"

namespace tagsmith {

namespace {

// The part of a question after its first line break: the path it is about.
std::string_view AfterFirstBreak(std::string_view text) {
    const auto at = text.find(messages::kLineBreak);
    return at == std::string_view::npos ? std::string_view()
                                        : text.substr(at + messages::kLineBreak.size());
}

// What a question answered yes means, as a plain note.
std::string NoteForYes(std::string_view question) {
    if (question.substr(0, messages::kErrorAlreadyExists.size()) == messages::kErrorAlreadyExists) {
        return "replacing " + std::string(AfterFirstBreak(question));
    }
    if (question.substr(0, messages::kErrorUnrecognizedType.size()) ==
        messages::kErrorUnrecognizedType) {
        std::string_view rest = AfterFirstBreak(question);
        const auto end = rest.find(messages::kLineBreak);
        std::string_view path = rest.substr(0, end);
        if (path.size() >= 2 && path.front() == '[' && path.back() == ']') {
            path = path.substr(1, path.size() - 2);
        }
        return "converting " + std::string(path) + " although its type is not recognised";
    }
    return "yes: " + std::string(question);
}

std::string ReasonFor(const WriteResult& result) {
    switch (result.error) {
        case WriteError::PageChanged:
            return "changed while it was read";
        case WriteError::ScriptAppeared:
            return "appeared during the conversion and was left as it is";
        case WriteError::ScriptLinkRefused:
            return "is a link that is not followed (another user's in a shared folder, or one "
                   "that leads elsewhere than when it was first seen)";
        default:
            return std::strerror(result.error_number);
    }
}

}  // namespace

// The page's or the script's name where it begins `text` and must be shown escaped; empty
// otherwise. The longer first: a page without a "." is the start of its script's name.
std::string_view ConsoleFrontEnd::NameToShowAt(std::string_view text) const {
    const std::string& page = path_;
    const std::string& script = state_.OutputPath;
    for (const std::string* name :
         page.size() >= script.size() ? std::array{&page, &script} : std::array{&script, &page}) {
        if (!name->empty() && text.starts_with(*name) && NeedsShowing(*name)) {
            return *name;
        }
    }
    return {};
}

// Written piece by piece: the console allocates nothing between two conversions, so that
// the heap stays as the engine leaves it.
void ConsoleFrontEnd::WriteOneLine(std::string_view text) {
    std::fputs(kReportPrefix, output_);
    char last = ' ';
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::string_view name = NameToShowAt(text.substr(i)); !name.empty()) {
            WriteShownName(name, output_);
            i += name.size() - 1;
            last = name.back();
            continue;
        }
        if (text.substr(i, messages::kLineBreak.size()) == messages::kLineBreak) {
            i += messages::kLineBreak.size() - 1;
            if (last != ' ') {
                std::fputc(' ', output_);
                last = ' ';
            }
            continue;
        }
        last = text[i];
        WriteShownName(text.substr(i, 1), output_);
    }
}

void ConsoleFrontEnd::WriteLine(std::string_view text) {
    WriteOneLine(text);
    std::fputc('\n', output_);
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
                WriteLine(NoteForYes(text));
            }
            state_.DialogAnswer = ConversionState::kConfirmed;
            return;
        case ConsoleAnswers::Ask: {
            WriteOneLine(text);
            std::fputs(" [y/N] ", output_);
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

void ConsoleFrontEnd::TellFailureReason(const std::string& file, const WriteResult& result) {
    WriteLine(file + ": " + ReasonFor(result));  // once, after a failure
}

// One line is one answer, however long: the rest of it is read and dropped.
bool ConsoleFrontEnd::ReadYes() {
    const int first = std::fgetc(input_);
    for (int c = first; c != '\n' && c != EOF;) {
        c = std::fgetc(input_);
    }
    return first == 'y' || first == 'Y';
}

}  // namespace tagsmith
