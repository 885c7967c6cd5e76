/*
 * Takes a page from a request to a written script, reporting progress through ui_.
 * RequestConversion confirms an unfamiliar extension, StartJob puts the path in the path box, and
 * ConvertFile reads it back from there, derives the script path, asks before replacing a script,
 * and writes. ConvertOpenPage skips those checks and writes an already open page to the
 * destination stream. The paths and the dialog answer pass between the steps in state_, and the
 * Report methods turn a result into status text, button states and an outcome.
 */
#include "tagsmith/converter.h"

#include <cerrno>

#include "script_target.h"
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

// The script path as the user is shown it: with the file it leads to, where a link there
// makes that another file, since that file is the one replaced.
std::string ScriptShown(const std::string& script_path, const ScriptTarget& target) {
    // A plain a.pl is shown as it is; one that leads to /srv/b.pl is shown as "a.pl -> /srv/b.pl".
    return target.path == script_path ? script_path : Join(script_path, " -> ", target.path);
}

}  // namespace

ConversionOutcome Converter::RequestConversion(std::string path) {
    // A second request could overwrite the path box and the DialogAnswer that the conversion
    // waiting on the dialog reads next.
    if (ui_.DialogShowing()) {
        return ConversionOutcome::Dropped;
    }
    const std::string extension = FileExtension(path);
    if (!IsRecognisedType(extension)) {
        ui_.SetConfirmCaption(std::string(messages::kContinueCaption));
        // Set before asking, so that a dialog closed without storing an answer counts as a
        // refusal.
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
    std::string shown = state_.OutputPath;
    std::string expected;  // the file the script path led to when the question was asked
    bool asked = false;
    ScriptTarget target;
    if (!ToStream()) {  // a stream has no script to replace
        target = FindScriptTarget(state_.OutputPath);
        state_.ScriptTarget = target.path;
        // A pinned target takes precedence over what the path leads to now: pinned to /a/x.pl but
        // found at /b/x.pl, the conversion ends as ScriptLinkRefused before any question.
        expected = state_.PinnedScriptTarget.empty() ? target.path : state_.PinnedScriptTarget;
        if (target.result.error == WriteError::ScriptLinkRefused || expected != target.path) {
            return ReportWriteFailure({WriteError::ScriptLinkRefused, EACCES});  // nothing asked
        }
        shown = ScriptShown(state_.OutputPath, target);
        asked = ScriptCountsAsExisting(target);
        if (asked && KeepsExistingScript(shown)) {
            return ConversionOutcome::KeptExisting;
        }
    }

    // The page has been found, so it and its folder can be opened whatever the write brings;
    // ViewPerl waits for ReportCreated.
    ui_.SetButtonEnabled(ViewButton::ViewHtml, true);
    ui_.SetButtonEnabled(ViewButton::GotoDir, true);
    ui_.Repaint();
    ui_.SetStatus(std::string(messages::kProcessing), StatusColor::Blue);

    // Without a question the user has agreed to nothing, so a script that turns up after the check
    // must not be treated as replaceable.
    const ExistingScript existing =
        asked ? ExistingScript::MayBeReplaced : ExistingScript::MustNotExist;
    // What was found holds while nobody has been kept waiting for an answer since.
    const ScriptTarget* found = !asked || ui_.AnswersAtOnce() ? &target : nullptr;
    const WriteResult result =
        ToStream() ? WriteScriptToStream(state_.InputPath, destination_.stream)
                   : WriteScript(state_.InputPath, state_.OutputPath, existing, expected, found);
    return result.Ok() ? ReportCreated(shown, result.ownership_lost) : ReportWriteFailure(result);
}

// `name` serves only for display and messages: no path is derived from it or looked up. The result
// goes to destination_.stream without a ToStream check, so the caller must have set a stream as
// the destination.
ConversionOutcome Converter::ConvertOpenPage(int page, const std::string& name) {
    ui_.SetPathText(name);
    ui_.SetStatus(std::string(messages::kValidating), StatusColor::Blue);
    state_.InputPath = name;
    state_.OutputPath = destination_.name;
    ui_.SetStatus(std::string(messages::kProcessing), StatusColor::Blue);
    const WriteResult result = WriteOpenPageToStream(page, destination_.stream);
    return result.Ok() ? ReportCreated(state_.OutputPath) : ReportWriteFailure(result);
}

// Asks before the existing script is replaced; true when the user keeps it.
bool Converter::KeepsExistingScript(const std::string& shown) {
    state_.DialogAnswer = ConversionState::kCancelled;
    ui_.AskConfirm(Join(messages::kErrorAlreadyExists, messages::kLineBreak, shown));
    ui_.Repaint();
    if (state_.DialogAnswer != ConversionState::kCancelled) {
        return false;
    }
    // Nothing was written, but the kept script is there to view, so all three buttons go on.
    ui_.SetButtonEnabled(ViewButton::ViewHtml, true);
    ui_.SetButtonEnabled(ViewButton::ViewPerl, true);
    ui_.SetButtonEnabled(ViewButton::GotoDir, true);
    ui_.SetStatus(Join(messages::kAlreadyExists, state_.OutputPath), StatusColor::Red);
    return true;
}

ConversionOutcome Converter::ReportCreated(const std::string& shown, bool ownership_lost) {
    ui_.SetButtonEnabled(ViewButton::ViewPerl, true);
    // Lost ownership still counts as Created; only the status text and its colour warn of it.
    if (ownership_lost) {
        ui_.SetStatus(Join(messages::kCreated, shown, messages::kOwnershipLost), StatusColor::Red);
    } else {
        ui_.SetStatus(Join(messages::kCreated, shown), StatusColor::Blue);
    }
    return ConversionOutcome::Created;
}

ConversionOutcome Converter::ReportNotFound() {
    ui_.ShowMessage(Join(messages::kErrorFileNotFound, messages::kLineBreak, state_.InputPath));
    ui_.SetStatus(Join(messages::kFileNotFound, state_.InputPath), StatusColor::Red);
    // The buttons may still be on from an earlier page, and this path has nothing to open.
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
