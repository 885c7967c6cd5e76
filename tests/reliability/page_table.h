#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tagsmith::reliability {

// Pages of every shape the script format must carry, named by shape.
struct TablePage {
    std::string name;
    std::string bytes;
};

const std::vector<TablePage>& PageTable();

// Whether perl, running the script, prints the page as it is: no $, @ or backslash,
// which keep their meaning inside the script's double-quoted strings.
bool PrintsLiterally(const std::string& page);

// A page of numbered rows, each ending in CR LF, of at least `bytes` bytes: far longer
// than the reader's blocks, so that a conversion of it takes a while.
std::string RowsPage(std::size_t bytes);

}  // namespace tagsmith::reliability
