#pragma once

#include <string>

#include "tagsmith/conversion_outcome.h"
#include "tagsmith/conversion_state.h"
#include "tagsmith/front_end.h"
#include "tagsmith/write_result.h"

namespace tagsmith {

// The single entry of every conversion: the file-type gate, then the job that derives
// the paths, checks them, asks before replacing a script and writes it.
class Converter {
public:
    Converter(ConversionState& state, FrontEnd& front_end) : state_(state), ui_(front_end) {}

    // Converts the page at `path`, unless the dialog is showing or the user declines
    // an unrecognised file type.
    ConversionOutcome RequestConversion(std::string path);

    // Converts the page that the path box names.
    ConversionOutcome ConvertFile();

private:
    ConversionOutcome StartJob(const std::string& path);
    ConversionOutcome ReportNotFound();
    ConversionOutcome ReportWriteFailure(const WriteResult& result);

    ConversionState& state_;
    FrontEnd& ui_;
};

}  // namespace tagsmith
