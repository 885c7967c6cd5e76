#pragma once

namespace tagsmith {

// How one request ended: for front ends that report a result (exit status, tests).
enum class ConversionOutcome {
    Created,       // the script was written
    NotFound,      // no page at the path
    KeptExisting,  // the script existed and the user kept it
    WriteFailed,   // the script could not be written; an existing one is unchanged
    TypeDeclined,  // the user declined an unrecognised file type
    Dropped,       // refused while the dialog was showing
};

}  // namespace tagsmith
