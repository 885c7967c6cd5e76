/*
 * Supplies the tests with pages to convert: a fixed table of short, odd-shaped ones, and long ones
 * built to a requested size.
 */
#include "page_table.h"

namespace tagsmith::reliability {

const std::vector<TablePage>& PageTable() {
    using namespace std::string_literals;
    // Names also serve as gtest parameter names, so keep them unique, with letters, digits and
    // underscores only. The row with a NUL needs its s suffix: as a plain literal it would end
    // after "a".
    static const std::vector<TablePage> pages = {
        {"empty", ""},
        {"one_line_no_end", "Hi"},
        {"lines_crlf", "<html>\r\n<body>\r\n<p>Hello</p>\r\n</body>\r\n</html>\r\n"},
        {"lines_cr", "<html>\r<p>Hello</p>\r</html>\r"},
        {"lines_cr_no_end", "<p>\r<b>'single'</b>"},
        {"lines_lf_only", "<html>\n<p>Hello</p>\n</html>\n"},
        {"lines_cr_cr_lf", "a\r\r\nb\r\n"},
        {"empty_lines", "\r\n\r\n\r\n"},
        {"quotes", "<a href=\"index.html\" title=\"say \"\"hi\"\"\">\"</a>\r\n\"\r\n"},
        {"symbols", "<p>100% &amp; #hash ~tilde {braces} [brackets] (parens) 'single'</p>\r\n"},
        {"tabs", "\t<p>\ttabbed</p>\t\r\n"},
        {"nul_and_high_bytes", "a\0b\xff\xfe\x80\x1a\x7f\r\nz"s},
        {"latin1", "<p>caf\xe9 na\xefve</p>\r\n"},
        {"utf8", "<p>caf\xc3\xa9 \xe2\x82\xac</p>\r\n"},
        {"long_line", "<p>" + std::string(100000, 'x') + "</p>\r\n"},
        {"dollar_and_at", "<p>Price: $5, mail user@example.com</p>\r\n"},
        {"backslashes", "<p>C:\\site\\index.html \\t \\n</p>\r\n"},
    };
    return pages;
}

bool PrintsLiterally(const std::string& page) {
    return page.find_first_of("$@\\") == std::string::npos;
}

std::string RowsPage(std::size_t bytes) {
    std::string page;
    while (page.size() < bytes) {
        // The number is the offset where the row starts: 0, then 34, then 69. Rows are never cut,
        // so asking for 40 bytes gives 69.
        page += "<p class=\"row\">" + std::to_string(page.size()) + " of the page</p>\r\n";
    }
    return page;
}

}  // namespace tagsmith::reliability
