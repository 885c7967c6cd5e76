#include "console_front_end.h"

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "shown_name.h"
#include "tagsmith/messages.h"

namespace tagsmith {

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The part of a question after its first line break: the path it is about.
std::string_view AfterFirstBreak(std::string_view text) {
    const auto at = text.find(messages::kLineBreak);
    return at == std::string_view::npos ? std::string_view()
                                        : text.substr(at + messages::kLineBreak.size());
}

// The page the type question is about, which it shows between brackets.
std::string_view PageOfTypeQuestion(std::string_view question) {
    std::string_view path = AfterFirstBreak(question);
    path = path.substr(0, path.find(messages::kLineBreak));
    if (path.size() >= 2 && path.front() == '[' && path.back() == ']') {
        path = path.substr(1, path.size() - 2);
    }
    return path;
}

// What a question answered yes means, as a plain note.
std::string NoteForYes(std::string_view question) {
    if (StartsWith(question, messages::kErrorAlreadyExists)) {
        return "replacing " + std::string(AfterFirstBreak(question));
    }
    if (StartsWith(question, messages::kErrorUnrecognizedType)) {
        return "converting " + std::string(PageOfTypeQuestion(question)) +
               " although its type is not recognised";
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
        case WriteError::ScriptIsPage:
            return "is the page itself";
        default:
            return std::strerror(result.error_number);
    }
}

// Progress of a job: only a verbose report shows it.
bool IsProgress(std::string_view status, StatusColor color) {
    return color == StatusColor::Blue && !StartsWith(status, messages::kCreated);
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
    if (progress_) {
        progress_->Clear();
    }
    output_.Write(kReportPrefix);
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
                output_.Put(' ');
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
    output_.Put('\n');
    output_.Flush();
}

void ConsoleFrontEnd::SetStatus(const std::string& text, StatusColor color) {
    if (color == StatusColor::Red) {
        // The message or the declined question before it told this failure already.
        if (!std::exchange(failure_told_, false)) {
            WriteLine(text);
        }
        return;
    }
    failure_told_ = false;
    const bool shown = report_ == ConsoleReport::Everything ||
                       (report_ == ConsoleReport::OneLinePerPage && !IsProgress(text, color));
    if (shown) {
        WriteLine(text);
    }
}

void ConsoleFrontEnd::ShowMessage(const std::string& text) {
    WriteLine(text);
    failure_told_ = true;
}

void ConsoleFrontEnd::AskConfirm(const std::string& text) {
    switch (answers_) {
        case ConsoleAnswers::Yes:
            if (report_ == ConsoleReport::Everything) {
                WriteLine(NoteForYes(text));
            }
            state_.DialogAnswer = ConversionState::kConfirmed;
            return;
        case ConsoleAnswers::Ask:
            WriteOneLine(text);
            output_.Write(" [y/N] ");
            output_.Flush();
            if (ReadYes()) {
                state_.DialogAnswer = ConversionState::kConfirmed;
                return;
            }
            TellDeclined(text);
            return;
        case ConsoleAnswers::No:
            WriteLine(text);
            TellDeclined(text);
            return;
    }
}

// The page stays without its script: the question alone does not say so.
void ConsoleFrontEnd::TellDeclined(std::string_view question) {
    const std::string_view page = StartsWith(question, messages::kErrorUnrecognizedType)
                                      ? PageOfTypeQuestion(question)
                                      : std::string_view(path_);
    WriteLine(std::string(page) + " not converted: the answer was no");
    failure_told_ = true;
}

void ConsoleFrontEnd::TellFailureReason(const std::string& file, const WriteResult& result) {
    WriteLine(file + ": " + ReasonFor(result));  // once, after a failure
}

void ConsoleFrontEnd::PageDone(ConversionOutcome outcome) {
    ++done_;
    failed_ += outcome == ConversionOutcome::Created ? 0 : 1;
    if (progress_) {
        progress_->Show(done_, failed_);
    }
}

void ConsoleFrontEnd::PassOn(std::string_view lines, ConversionOutcome outcome) {
    if (!lines.empty()) {
        if (progress_) {
            progress_->Clear();
        }
        output_.Write(lines);
    }
    PageDone(outcome);
}

void ConsoleFrontEnd::PassOn(std::string_view lines, std::span<const ConversionOutcome> outcomes) {
    output_.WriteWhole(lines);
    for (const ConversionOutcome outcome : outcomes) {
        PageDone(outcome);
    }
}

void ConsoleFrontEnd::BatchDone() {
    if (progress_) {
        progress_->Finish(done_, failed_);
    }
}

// One line is one answer, however long: the rest of it is read and dropped. An answer
// ended by the end of input (Ctrl-D) leaves the cursor on the prompt's line: it is ended.
bool ConsoleFrontEnd::ReadYes() {
    const int first = std::fgetc(input_);
    int c = first;
    while (c != '\n' && c != EOF) {
        c = std::fgetc(input_);
    }
    if (c == EOF) {
        output_.Put('\n');
        output_.Flush();
    }
    return first == 'y' || first == 'Y';
}

}  // namespace tagsmith
