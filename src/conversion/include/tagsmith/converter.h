#pragma once

#include <string>
#include <utility>

#include "tagsmith/conversion_outcome.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// Where the scripts of a converter go: the file beside each page, or an open descriptor
// (a pipe, a terminal, a file) that receives each whole script once it is complete, and
// no file is made.
struct ScriptDestination {
    int stream = -1;   // -1: the file beside the page
    std::string name;  // what the reports call the stream
};

// The single entry of every conversion: the file-type gate, then the job that derives
// the paths, checks them, asks before replacing a script and writes it.
class Converter {
public:
    Converter(ConversionState& state, FrontEnd& front_end, ScriptDestination destination = {})
        : state_(state), ui_(front_end), destination_(std::move(destination)) {}

    // Converts the page at `path`, unless the dialog is showing or the user declines
    // an unrecognised file type.
    ConversionOutcome RequestConversion(std::string path);

    // Converts the page that the path box names.
    ConversionOutcome ConvertFile();

    // Converts the page read from the open descriptor `page` to its end (a pipe or a
    // terminal as well as a file), called `name` in the reports, into the destination's
    // stream. Nothing is asked: there is no path whose type to doubt.
    ConversionOutcome ConvertOpenPage(int page, const std::string& name);

private:
    ConversionOutcome StartJob(const std::string& path);
    ConversionOutcome ReportNotFound();
    ConversionOutcome ReportWriteFailure(const WriteResult& result);
    bool KeepsExistingScript(const std::string& shown);
    ConversionOutcome ReportCreated(const std::string& shown, bool ownership_lost = false);
    bool ToStream() const { return destination_.stream >= 0; }

    ConversionState& state_;
    FrontEnd& ui_;
    ScriptDestination destination_;
};

}  // namespace tagsmith
