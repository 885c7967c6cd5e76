/*
 * Runs tables of paths through the functions that take a path apart and that turn a page's path
 * into its script's, and compares each answer with a literal. What FileExtension returns is handed
 * on to IsRecognisedType, and FolderOf and NameOf are checked on the same path, so one row covers
 * two functions. The tests share no variables, but one of them switches the locale of the whole
 * process and has to put it back. Where separators differ between systems, _WIN32 picks the rows
 * and the loop below them is common.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "tagsmith/paths.h"

namespace tagsmith {
namespace {

// The dot is looked for in the whole path, not just its last component: "/web.site/README" gives
// "site/README". Without a dot the whole path comes back, so a bare "txt" is recognised while
// "/site/README" is not.
TEST(FileExtension, IsTheTextAfterTheLastDot) {
    struct Case {
        const char* path;
        const char* extension;
        // Letter case is ignored here although the extension itself keeps it: "HTML" comes back as
        // written and is still recognised.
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

// The type is compared by bytes: in a Turkish locale, "i" upper-cases to a letter
// outside ASCII, and "\xfd" (dotless i) to "I"; neither may change the answer.
TEST(FileExtension, TypesAreRecognisedByAsciiLettersWhateverTheLocale) {
    // Windows names its Turkish code page 1254, which has both letters where ISO-8859-9 has.
    const char* const locales[] = {"tr_TR.ISO-8859-9", "tr_TR.iso88599", "Turkish_Turkey.1254"};
    const char* chosen = nullptr;
    for (const char* name : locales) {
        // A name the system does not have gives null and leaves the locale as it was, so trying
        // the next one is harmless.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        // The skip also returns from the test, so the checks below never run under an ordinary
        // locale.
        GTEST_SKIP() << "no Turkish single-byte locale here (scripts/install-dependencies "
                        "generates tr_TR.ISO-8859-9)";
    }
    // "htm-ss\xfd" is the row that upper-casing by the locale would turn into "HTM-SSI" and
    // wrongly accept.
    const std::pair<const char*, bool> cases[] = {
        {"htm-ssi", true}, {"HTM-SSI", true}, {"shtml", true},       {"txt", true},
        {"html", true},    {"HTML", true},    {"htm-ss\xfd", false}, {"\xddTML", false},
    };
    for (const auto& [extension, recognised] : cases) {
        EXPECT_EQ(IsRecognisedType(extension), recognised) << chosen << ": " << extension;
    }
    // The locale is process-wide, so tests that run later would otherwise inherit the Turkish one.
    // A failed EXPECT does not return, so this line is reached after a mismatch too.
    std::setlocale(LC_ALL, "C");
}

// Unlike the extension, the cut looks only at the last component and takes its first dot:
// "page.en.html" becomes "page.pl". A leading dot does not count, so ".draft.html" keeps its name,
// and a name without a dot just gains ".pl".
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

// The path is split at its last separator alone, so "a//b.pl" leaves "a/". A bare name yields ".",
// and a file in the root keeps "/" instead of an empty folder.
TEST(FolderOf, IsWhereTheNewScriptIsMadeAndSynced) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/site/index.pl", "/site", "index.pl"}, {"/site/sub/.x.pl", "/site/sub", ".x.pl"},
        {"/index.pl", "/", "index.pl"},          {"index.pl", ".", "index.pl"},
        {"./index.pl", ".", "index.pl"},         {"a//b.pl", "a/", "b.pl"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    }
}

// Each system's own separators: Windows takes "\" and "/" alike (a page named with "/"
// must get its hidden file in its own folder) and has a root per drive, C:\, beside the
// drive's current folder, C:. Elsewhere "\" is a character of the name like any other.
TEST(FolderOf, FollowsTheSystemsSeparatorsAndDriveRoots) {
    struct Case {
        // Names the row in a failure message, in place of the path.
        const char* shape;
        const char* path;
        const char* folder;
        const char* name;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"backslashes", "C:\\site\\index.pl", "C:\\site", "index.pl"},
        {"slashes", "sub/dir/page.pl", "sub/dir", "page.pl"},
        {"mixed", "C:\\site/sub\\page.pl", "C:\\site/sub", "page.pl"},
        {"drive_root/backslash", "C:\\index.pl", "C:\\", "index.pl"},
        {"drive_root/slash", "C:/index.pl", "C:/", "index.pl"},
        {"drive_current_folder", "C:index.pl", "C:", "index.pl"},
        {"root_of_current_drive", "\\index.pl", "\\", "index.pl"},
        {"unc", "\\\\server\\share\\index.pl", "\\\\server\\share", "index.pl"},
    };
#else
    // Only "/" splits here: "a\\b/index.pl" is the file "index.pl" in a folder whose name holds a
    // backslash.
    const Case cases[] = {
        {"backslash_is_a_character", "site\\index.pl", ".", "site\\index.pl"},
        {"colon_is_a_character", "C:index.pl", ".", "C:index.pl"},
        {"slash_after_backslash", "a\\b/index.pl", "a\\b", "index.pl"},
    };
#endif
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.shape;
        EXPECT_EQ(NameOf(c.path), c.name) << c.shape;
    }
}

TEST(ScriptPathFor, CutsTheNameThatTheSystemsSeparatorsEnd) {
#ifdef _WIN32
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\site\\index.html", "C:\\site\\index.pl"},
        {"C:\\web.site\\index.html", "C:\\web.site\\index.pl"},
        {"sub/dir.x/page.en.html", "sub/dir.x/page.pl"},
        {"C:\\site/.draft.html", "C:\\site/.draft.pl"},
        {"C:index.html", "C:index.pl"},
    };
#else
    // Since the backslash belongs to the name, a dot before it can be the first one:
    // "a\\b.c\\index.html" is a single name, cut after "b".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"web.site\\index.html", "web.pl"},
        {"/site/a\\b.c\\index.html", "/site/a\\b.pl"},
    };
#endif
    for (const auto& [page, script] : cases) {
        EXPECT_EQ(ScriptPathFor(page), script) << page;
    }
}

}  // namespace
}  // namespace tagsmith
