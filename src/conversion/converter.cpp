#include "tagsmith/converter.h"

#include "tagsmith/messages.h"
#include "tagsmith/paths.h"
#include "write_script.h"

namespace tagsmith {

namespace {

template <typename... Parts>
std::string Join(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

}  // namespace

ConversionOutcome Converter::RequestConversion(std::string path) {
    if (ui_.DialogShowing()) {
        return ConversionOutcome::Dropped;
    }
    const std::string extension = FileExtension(path);
    if (!IsRecognisedType(extension)) {
        ui_.SetConfirmCaption(std::string(messages::kContinueCaption));
        state_.DialogAnswer = ConversionState::kCancelled;
        ui_.AskConfirm(Join(messages::kErrorUnrecognizedType, "\"", extension, "\"",
                            messages::kLineBreak, "[", path, "]", messages::kLineBreak,
                            messages::kContinueQuestion));
        if (state_.DialogAnswer == ConversionState::kCancelled) {
            return ConversionOutcome::TypeDeclined;
        }
    }
    return StartJob(path);
}

ConversionOutcome Converter::StartJob(const std::string& path) {
    ui_.SetPathText(path);
    ui_.SelectAllPath();
    ui_.FocusPath();
    return ConvertFile();
}

ConversionOutcome Converter::ConvertFile() {
    ui_.SetStatus(std::string(messages::kValidating), StatusColor::Blue);
    DerivePaths(ui_.PathText(), state_);
    if (ToStream()) {
        state_.OutputPath = destination_.name;
    }

    if (!PageFound(state_.InputPath)) {
        return ReportNotFound();
    }
    // A stream has no script to replace.
    const bool asked = !ToStream() && ScriptExists(state_.OutputPath);
    if (asked && KeepsExistingScript()) {
        return ConversionOutcome::KeptExisting;
    }

    ui_.SetButtonEnabled(ViewButton::ViewHtml, true);
    ui_.SetButtonEnabled(ViewButton::GotoDir, true);
    ui_.Repaint();
    ui_.SetStatus(std::string(messages::kProcessing), StatusColor::Blue);

    const ExistingScript existing =
        asked ? ExistingScript::MayBeReplaced : ExistingScript::MustNotExist;
    const WriteResult result = ToStream()
                                   ? WriteScriptToStream(state_.InputPath, destination_.stream)
                                   : WriteScript(state_.InputPath, state_.OutputPath, existing);
    return result.Ok() ? ReportCreated() : ReportWriteFailure(result);
}

ConversionOutcome Converter::ConvertOpenPage(int page, const std::string& name) {
    ui_.SetPathText(name);
    ui_.SetStatus(std::string(messages::kValidating), StatusColor::Blue);
    state_.InputPath = name;
    state_.OutputPath = destination_.name;
    ui_.SetStatus(std::string(messages::kProcessing), StatusColor::Blue);
    const WriteResult result = WriteOpenPageToStream(page, destination_.stream);
    return result.Ok() ? ReportCreated() : ReportWriteFailure(result);
}

// Asks before the existing script is replaced; true when the user keeps it.
bool Converter::KeepsExistingScript() {
    state_.DialogAnswer = ConversionState::kCancelled;
    ui_.AskConfirm(Join(messages::kErrorAlreadyExists, messages::kLineBreak, state_.OutputPath));
    ui_.Repaint();
    if (state_.DialogAnswer != ConversionState::kCancelled) {
        return false;
    }
    ui_.SetButtonEnabled(ViewButton::ViewHtml, true);
    ui_.SetButtonEnabled(ViewButton::ViewPerl, true);
    ui_.SetButtonEnabled(ViewButton::GotoDir, true);
    ui_.SetStatus(Join(messages::kAlreadyExists, state_.OutputPath), StatusColor::Red);
    return true;
}

ConversionOutcome Converter::ReportCreated() {
    ui_.SetButtonEnabled(ViewButton::ViewPerl, true);
    ui_.SetStatus(Join(messages::kCreated, state_.OutputPath), StatusColor::Blue);
    return ConversionOutcome::Created;
}

ConversionOutcome Converter::ReportNotFound() {
    ui_.ShowMessage(Join(messages::kErrorFileNotFound, messages::kLineBreak, state_.InputPath));
    ui_.SetStatus(Join(messages::kFileNotFound, state_.InputPath), StatusColor::Red);
    ui_.SetButtonEnabled(ViewButton::ViewPerl, false);
    ui_.SetButtonEnabled(ViewButton::ViewHtml, false);
    ui_.SetButtonEnabled(ViewButton::GotoDir, false);
    return ConversionOutcome::NotFound;
}

ConversionOutcome Converter::ReportWriteFailure(const WriteResult& result) {
    ui_.ShowMessage(Join(messages::kErrorUnableToOpen, messages::kLineBreak, state_.InputPath));
    ui_.SetStatus(Join(messages::kUnableToOpen, state_.InputPath), StatusColor::Red);
    ui_.TellFailureReason(ConcernsPage(result.error) ? state_.InputPath : state_.OutputPath,
                          result);
    return ConversionOutcome::WriteFailed;
}

}  // namespace tagsmith
