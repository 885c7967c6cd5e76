#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "conversion_outcome.h"
#include "conversion_state.h"
#include "front_end.h"

namespace tagsmith::reliability {

// A front end of the tests: writes down each status, message, question and button
// change, and confirms every question.
class RecordingFrontEnd final : public FrontEnd {
public:
    explicit RecordingFrontEnd(ConversionState& state) : state_(state) {}

    const std::vector<std::string>& Events() const { return events_; }

    std::string PathText() const override { return path_; }
    void SetPathText(const std::string& text) override { path_ = text; }
    void SelectAllPath() override {}
    void FocusPath() override {}
    void SetButtonEnabled(ViewButton button, bool enabled) override;
    void Repaint() override {}
    void SetStatus(const std::string& text, StatusColor color) override;
    void ShowMessage(const std::string& text) override { events_.push_back("message " + text); }
    void AskConfirm(const std::string& text) override;
    void SetConfirmCaption(const std::string&) override {}
    bool DialogShowing() const override { return false; }

private:
    ConversionState& state_;
    std::string path_;
    std::vector<std::string> events_;
};

// How one conversion in a child process ended.
struct EngineRun {
    ConversionOutcome outcome = ConversionOutcome::Dropped;
    std::vector<std::string> events;  // as RecordingFrontEnd writes them
    ChildResult child;
};

// Converts `path` with the engine in a child process under `setup`.
EngineRun ConvertInChild(const std::string& path, const ChildSetup& setup);

// How a conversion must end, as the user is told.
enum class Report {
    Created,       // "Created PERL File: " and the script
    UnableToOpen,  // "ERROR: Unable to Open File: " and the red status
    NotFound,      // "ERROR: File Not Found: " and the red status
    Killed,        // the process died half-way: nobody is told, nothing is left
};

// Empty when the engine's events are the report for `path`; otherwise what is wrong.
std::string CheckEngineReport(const EngineRun& run, Report report, const std::string& path);

// The same for what the headless converter wrote and its exit status.
std::string CheckConverterReport(const ChildResult& run, Report report, const std::string& path);

// What perl prints when it runs that script: the header, then each line ending in LF.
std::string ExpectedOutput(std::string_view page);

}  // namespace tagsmith::reliability
