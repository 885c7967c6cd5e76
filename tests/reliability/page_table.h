#pragma once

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

}  // namespace tagsmith::reliability
