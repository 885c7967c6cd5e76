#pragma once

#include <string_view>

#include "report_output.h"

namespace tagsmith {

// Whether the console shows `name` other than as its bytes.
bool NeedsShowing(std::string_view name);

// Writes `name` as the console shows names: a control character as its C escape (a newline
// as \n, an escape as \033) and a backslash doubled where it is no separator, as GNU tools
// quote names, so that a name never breaks a report line in two nor reads as another name. Other
// bytes pass unchanged: names in UTF-8 stay readable.
void WriteShownName(std::string_view name, ReportOutput& out);

}  // namespace tagsmith
