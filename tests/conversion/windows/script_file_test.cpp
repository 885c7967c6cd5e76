// The script's replacement as Windows does it: a hidden file marked for deletion, renamed
// over the script by its handle.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>  // after windows.h, whose types it takes

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "format_script.h"
#include "script_file.h"
#include "started_program.h"
#include "tagsmith/paths.h"
#include "temp_folder.h"
#include "windows/page_file.h"
#include "windows/wide_text.h"
#include "write_script.h"

namespace tagsmith {
namespace {

using testing::FormatScript;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<p class=\"x\">Hi</p>\r\n";
const std::string kOld = "old script";

DWORD AttributesOf(const std::string& path) {
    return ::GetFileAttributesW(Widen(path).c_str());
}

void Fill(ScriptFile& file, const std::string& bytes) {
    const std::span<char> block = file.Exchange({}, 0);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    file.Exchange(block, bytes.size());
}

// Run only as the child of the test below, which names the script and whether it is
// written on a thread of its own: the process ends half-way through writing it.
TEST(ScriptFileOnWindows, DISABLED_ProcessEndsWhileWriting) {
    const char* script = std::getenv("TAGSMITH_HALF_WRITTEN_SCRIPT");
    const char* background = std::getenv("TAGSMITH_HALF_WRITTEN_IN_BACKGROUND");
    ASSERT_TRUE(script != nullptr && background != nullptr);
    ScriptFile file;
    const std::string path = script;
    const ExistingScript existing = testing::ReadFile(path).empty() ? ExistingScript::MustNotExist
                                                                    : ExistingScript::MayBeReplaced;
    ASSERT_TRUE(file.Begin(path, {}, std::string(background) == "1", existing).Ok());
    Fill(file, std::string(100000, 'x'));
    ::TerminateProcess(::GetCurrentProcess(), 3);
}

std::string ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return Narrow(path);
}

// The process ends while the new script is written: on the calling thread or on one of
// its own, with an old script or none. Only what was there before is left.
TEST(ScriptFileOnWindows, ProcessThatEndsMidWriteLeavesOnlyWhatWasThere) {
    struct Case {
        const char* shape;
        bool background;
        bool old_script;
    };
    const Case cases[] = {
        {"calling_thread/old_script", false, true},
        {"calling_thread/no_script", false, false},
        {"own_thread/old_script", true, true},
        {"own_thread/no_script", true, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string script = folder / "index.pl";
        if (c.old_script) {
            WriteFile(script, kOld);
        }
        ::SetEnvironmentVariableW(L"TAGSMITH_HALF_WRITTEN_SCRIPT", Widen(script).c_str());
        ::SetEnvironmentVariableW(L"TAGSMITH_HALF_WRITTEN_IN_BACKGROUND",
                                  c.background ? L"1" : L"0");
        const testing::StartedProgram child(
            ThisProgram(), folder.Path(),
            {"--gtest_also_run_disabled_tests",
             "--gtest_filter=ScriptFileOnWindows.DISABLED_ProcessEndsWhileWriting"});
        EXPECT_EQ(child.Wait(), 3U) << c.shape << "\n" << child.Log();
        EXPECT_EQ(folder.Names(),
                  c.old_script ? std::vector<std::string>{"index.pl"} : std::vector<std::string>{})
            << c.shape;
        if (c.old_script) {
            EXPECT_EQ(ReadFile(script), kOld) << c.shape;
        }
    }
}

// No script was there when the user would have been asked; one that appears meanwhile
// is no one's to replace.
TEST(ScriptFileOnWindows, ScriptThatAppearsWhileWritingIsLeftAsItIs) {
    TempFolder folder;
    const std::string script = folder / "index.pl";
    {
        ScriptFile file;
        ASSERT_TRUE(file.Begin(script, {}, false, ExistingScript::MustNotExist).Ok());
        Fill(file, "print \"new\";\r\n");
        WriteFile(script, "theirs");
        EXPECT_EQ(file.Commit().error, WriteError::ScriptAppeared);
    }
    EXPECT_EQ(ReadFile(script), "theirs");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"index.pl"});
}

// The new script shows, although it was written hidden, and keeps what the old one was
// marked with; a read-only script is refused and left as it was.
TEST(ScriptFileOnWindows, NewScriptKeepsTheOldOnesAttributes) {
    struct Case {
        const char* shape;
        bool old_script;
        DWORD old_attributes;
        WriteError error;
        DWORD kept;  // of the attributes below, those the script has afterwards
    };
    constexpr DWORD kLooked =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    const Case cases[] = {
        {"no_script", false, 0, WriteError::None, 0},
        {"plain", true, FILE_ATTRIBUTE_NORMAL, WriteError::None, 0},
        {"hidden", true, FILE_ATTRIBUTE_HIDDEN, WriteError::None, FILE_ATTRIBUTE_HIDDEN},
        {"system", true, FILE_ATTRIBUTE_SYSTEM, WriteError::None, FILE_ATTRIBUTE_SYSTEM},
        {"read_only", true, FILE_ATTRIBUTE_READONLY, WriteError::ScriptNotWritable,
         FILE_ATTRIBUTE_READONLY},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string page = folder / "index.html";
        const std::string script = folder / "index.pl";
        WriteFile(page, kPage);
        if (c.old_script) {
            WriteFile(script, kOld);
            ASSERT_NE(::SetFileAttributesW(Widen(script).c_str(), c.old_attributes), 0);
        }
        EXPECT_EQ(WriteScript(page, script).error, c.error) << c.shape;
        EXPECT_EQ(AttributesOf(script) & kLooked, c.kept) << c.shape;
        EXPECT_EQ(ReadFile(script), c.error == WriteError::None ? FormatScript(kPage) : kOld)
            << c.shape;
        ::SetFileAttributesW(Widen(script).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"})) << c.shape;
    }
}

// The text of the security descriptor's parts `what` of the file at `path`.
std::string SecurityOf(const std::string& path, SECURITY_INFORMATION what) {
    DWORD needed = 0;
    ::GetFileSecurityW(Widen(path).c_str(), what, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    LPWSTR text = nullptr;
    if (needed == 0 ||
        ::GetFileSecurityW(Widen(path).c_str(), what, descriptor.data(), needed, &needed) == 0 ||
        ::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                               what, &text, nullptr) == 0) {
        return "unreadable";
    }
    std::string shown = Narrow(text);
    ::LocalFree(text);
    return shown;
}

// The user the test runs as, as a SID's text.
std::wstring UserSid() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD needed = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
    std::vector<unsigned char> user(needed);
    LPWSTR text = nullptr;
    std::wstring sid;
    if (needed != 0 && ::GetTokenInformation(token, TokenUser, user.data(), needed, &needed) != 0 &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text) !=
            0) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

// Gives the file the access list `access_list`, in which "ME" stands for the test's user.
void SetAccessList(const std::string& path, std::wstring access_list) {
    const std::wstring user = UserSid();
    ASSERT_FALSE(user.empty());
    for (std::size_t at = access_list.find(L"ME"); at != std::wstring::npos;
         at = access_list.find(L"ME", at)) {
        access_list.replace(at, 2, user);
    }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_NE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                  access_list.c_str(), SDDL_REVISION_1, &descriptor, nullptr),
              0);
    const HANDLE file = ::CreateFileW(Widen(path).c_str(), WRITE_DAC,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_NE(::SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, descriptor), 0);
    ::CloseHandle(file);
    ::LocalFree(descriptor);
}

// The new script lets in whom the old one let in, no one more and no one fewer, and has
// the old one's owner and group.
TEST(ScriptFileOnWindows, NewScriptKeepsTheOldOnesAccessListAndOwner) {
    struct Case {
        const char* shape;
        const wchar_t* access_list;
    };
    const Case cases[] = {
        {"user_and_system_only", L"D:(A;;FA;;;SY)(A;;FA;;;ME)"},
        {"everyone_reads", L"D:(A;;FA;;;SY)(A;;FA;;;ME)(A;;0x1200a9;;;WD)"},
    };
    constexpr SECURITY_INFORMATION kOwners =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string page = folder / "index.html";
        const std::string script = folder / "index.pl";
        WriteFile(page, kPage);
        WriteFile(script, kOld);
        SetAccessList(script, c.access_list);
        const std::string access_list = SecurityOf(script, DACL_SECURITY_INFORMATION);
        const std::string owners = SecurityOf(script, kOwners);
        EXPECT_TRUE(WriteScript(page, script).Ok()) << c.shape;
        EXPECT_EQ(ReadFile(script), FormatScript(kPage)) << c.shape;
        EXPECT_EQ(SecurityOf(script, DACL_SECURITY_INFORMATION), access_list) << c.shape;
        EXPECT_EQ(SecurityOf(script, kOwners), owners) << c.shape;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"index.html", "index.pl"})) << c.shape;
    }
    // The first row is no list that a new file gets anyway.
    TempFolder folder;
    const std::string fresh = folder / "fresh.pl";
    WriteFile(fresh, kOld);
    const std::string usual = SecurityOf(fresh, DACL_SECURITY_INFORMATION);
    SetAccessList(fresh, cases[0].access_list);
    EXPECT_NE(SecurityOf(fresh, DACL_SECURITY_INFORMATION), usual);
}

// An old script whose security cannot be read any more (it went while the new one was
// written) gives no new script without it: the replacement fails and leaves nothing.
TEST(ScriptFileOnWindows, ScriptWhoseSecurityCannotBeReadIsNotReplaced) {
    TempFolder folder;
    const std::string script = folder / "index.pl";
    WriteFile(script, kOld);
    {
        ScriptFile file;
        ASSERT_TRUE(file.Begin(script, {}, false, ExistingScript::MayBeReplaced).Ok());
        Fill(file, "print \"new\";\r\n");
        ASSERT_NE(::DeleteFileW(Widen(script).c_str()), 0);
        EXPECT_EQ(file.Commit().error, WriteError::ScriptAttributes);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

// Names outside every ANSI code page reach the system whole.
TEST(ScriptFileOnWindows, PagesNamedInAnyScriptAreConverted) {
    const std::string names[] = {"\xd1\x81\xd1\x82\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x86\xd0\xb0",
                                 "\xe6\x97\xa5\xe6\x9c\xac", "caf\xc3\xa9"};
    for (const std::string& name : names) {
        TempFolder folder;
        const std::string page = folder / (name + ".html");
        const std::string script = folder / (name + ".pl");
        WriteFile(page, kPage);
        EXPECT_TRUE(WriteScript(page, script).Ok()) << name;
        EXPECT_EQ(ReadFile(script), FormatScript(kPage)) << name;
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{name + ".html", name + ".pl"})) << name;
    }
}

// A page's size and identity come whole from a file past 4 GiB: no 32-bit size stands
// between the system and the engine.
TEST(ScriptFileOnWindows, FileOfFiveGiBReportsItsSize) {
    TempFolder folder;
    const std::string path = folder / "large.html";
    WriteFile(path, "");
    constexpr std::int64_t kSize = 5LL * 1024 * 1024 * 1024 + 3;
    std::filesystem::resize_file(std::filesystem::path(Widen(path)), kSize);
    const HANDLE file = ::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const auto facts = FactsOf(file);
    ::CloseHandle(file);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->size, kSize);
    EXPECT_NE(facts->identity, FileIdentity{});
    EXPECT_EQ(QueryRegularFile(path), FileQuery::Found);
}

}  // namespace
}  // namespace tagsmith
