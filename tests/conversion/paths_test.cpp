#include <gtest/gtest.h>

#include "derive_paths.h"
#include "escape_quotes.h"
#include "file_extension.h"

namespace tagsmith {
namespace {

TEST(EscapeQuotes, PutsABackslashBeforeEveryDoubleQuoteOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},         {"Hi \"you\"", "Hi \\\"you\\\""}, {"\"", "\\\""},
        {"a\\b", "a\\b"}, {"$x @y 'z'\t", "$x @y 'z'\t"},   {"\\\"", "\\\\\""},
    };
    for (const auto& [line, escaped] : cases) {
        EXPECT_EQ(EscapeQuotes(line), escaped) << line;
    }
}

TEST(FileExtension, IsTheTextAfterTheLastDot) {
    struct Case {
        const char* path;
        const char* extension;
        bool recognised;
    };
    const Case cases[] = {
        {"/site/index.html", "html", true},
        {"/site/index.HTML", "HTML", true},
        {"/site/index.htm", "htm", true},
        {"/site/page.shtml", "shtml", true},
        {"/site/page.htm-ssi", "htm-ssi", true},
        {"/site/notes.TXT", "TXT", true},
        {"/site/page.html-ssi", "html-ssi", false},
        {"/site/index.html.bak", "bak", false},
        {"/web.site/README", "site/README", false},
        {"/site/README", "/site/README", false},
        {"txt", "txt", true},
        {"", "", false},
        {"\"/site/index.html\"", "html\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(IsRecognisedType(FileExtension(c.path)), c.recognised) << c.path;
    }
}

TEST(ScriptPathFor, CutsTheFileNameAtItsFirstDot) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/var/www/example.com/index.html", "/var/www/example.com/index.pl"},
        {"./index.html", "./index.pl"},
        {"/site/page.en.html", "/site/page.pl"},
        {"/site/README", "/site/README.pl"},
        {"README", "README.pl"},
        {"index.html", "index.pl"},
        {"/site/.draft.html", "/site/.draft.pl"},
        {".draft.html", ".draft.pl"},
        {"/site/page.pl", "/site/page.pl"},
        {"/web.site/index.html", "/web.site/index.pl"},
        {"", ".pl"},
    };
    for (const auto& [page, script] : cases) {
        EXPECT_EQ(ScriptPathFor(page), script) << page;
    }
}

TEST(DerivePaths, KeepsThePathBoxTextAsTheInput) {
    ConversionState state;
    DerivePaths("/Site/Index.HTML", state);
    EXPECT_EQ(state.InputPath, "/Site/Index.HTML");
    EXPECT_EQ(state.OutputPath, "/Site/Index.pl");
}

}  // namespace
}  // namespace tagsmith
