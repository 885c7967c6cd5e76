#pragma once

#include <QString>

namespace tagsmith {

// The text that the about link shows: the caption, an empty line, the author with the
// month and year of the release, and the author's address, joined by CR LF.
QString AboutText();

}  // namespace tagsmith
