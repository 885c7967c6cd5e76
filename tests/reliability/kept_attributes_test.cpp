// What a replaced script keeps of the old one, by tagsmith-convert run as the users who
// share a site: its owner where the writer may keep it, else its group, its access list,
// its extended attributes and its file flags, so that nobody gains or loses access.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "reference_script.h"
#include "temp_folder.h"

namespace tagsmith::reliability {
namespace {

using testing::Must;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPage = "<p>\"kept\"</p>\r\n";
const std::string kOldScript = "# the script as it was\r\n";

// Ids of users and a group of this test's own, far above those that systems hand out.
const uid_t kOwner = 0x71000000u + static_cast<unsigned>(::getpid() % 100000);
const uid_t kWriter = kOwner + 100000;
const gid_t kSharedGroup = kOwner + 200000;

// Who runs tagsmith-convert: root, or a user of the given groups through setpriv.
struct Runner {
    std::optional<uid_t> user;  // root when empty
    std::vector<gid_t> groups;
};

std::vector<std::string> ConvertAs(const Runner& runner, const std::string& page) {
    std::vector<std::string> argv;
    if (runner.user) {
        const std::string id = std::to_string(*runner.user);
        argv = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id};
        std::string groups;
        for (const gid_t group : runner.groups) {
            groups += (groups.empty() ? "" : ",") + std::to_string(group);
        }
        argv.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
        argv.emplace_back("--");
    }
    argv.insert(argv.end(), {ConverterProgram(), "--yes", "--", page});
    return argv;
}

std::map<std::string, std::string> AttributesOf(const std::string& path) {
    std::map<std::string, std::string> attributes;
    std::vector<char> names(65536);
    const ssize_t listed = ::llistxattr(path.c_str(), names.data(), names.size());
    for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed);) {
        const std::string name(&names[at]);
        std::vector<char> value(65536);
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        attributes[name] =
            std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
        at += name.size() + 1;
    }
    return attributes;
}

int FlagsOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0) {
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        ::close(fd);
    }
    return flags;
}

// Why the old script cannot be given what a case needs here, or empty.
std::string SetAccessList(const std::string& path, const std::string& entry) {
    const ChildResult set = RunProgram({"/usr/bin/setfacl", "-m", entry, path});
    return set.Exited(0) ? "" : "setfacl (Debian's acl) is missing or refused: " + set.errors;
}

std::string SetNoDump(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_NODUMP_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) {
        ::close(fd);
    }
    return set ? "" : "this file system keeps no file flags";
}

// The script's folder passes its group on to the files made in it.
std::string PassGroupOn(const std::string& script) {
    const std::string folder = script.substr(0, script.rfind('/'));
    return ::chown(folder.c_str(), 0, kSharedGroup) == 0 && ::chmod(folder.c_str(), 02777) == 0
               ? ""
               : "the folder cannot be given a group here";
}

// The script's folder gives the files made in it their bits, whatever the umask.
std::string GiveDefaultAccessList(const std::string& script) {
    const ChildResult set = RunProgram(
        {"/usr/bin/setfacl", "-d", "-m", "u::rw,g::r,o::-", script.substr(0, script.rfind('/'))});
    return set.Exited(0) ? "" : "setfacl (Debian's acl) is missing or refused: " + set.errors;
}

// What a case lays out: the old script's owner, group and mode, then what more it gets.
struct KeptCase {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::function<std::string(const std::string& script)> dress;  // empty, or why not here
    Runner runner;
    bool told_ownership_lost = false;  // the writer keeps neither its owner nor its group
};

const KeptCase kKeptCases[] = {
    {"other_users_script/group_kept_by_a_member", kOwner, kSharedGroup, 0660,
     [](const std::string&) { return std::string(); }, Runner{kWriter, {kSharedGroup}}},
    {"other_users_script/neither_kept_is_told", kOwner, kOwner, 0666,
     [](const std::string&) { return std::string(); }, Runner{kWriter, {}}, true},
    {"access_list/named_user_kept_group_bits_not_widened", 0, 0, 0640,
     [](const std::string& script) {
         return SetAccessList(script, "u:" + std::to_string(kWriter) + ":rw");
     },
     Runner{}},
    {"access_list/kept_by_its_unprivileged_owner", kWriter, kWriter, 0640,
     [](const std::string& script) {
         return SetAccessList(script, "u:" + std::to_string(kOwner) + ":rw");
     },
     Runner{kWriter, {}}},
    {"user_attribute/kept", 0, 0, 0644,
     [](const std::string& script) {
         return ::lsetxattr(script.c_str(), "user.note", "reviewed", 8, 0) == 0
                    ? std::string()
                    : std::string("this file system keeps no user attributes");
     },
     Runner{}},
    {"file_flag/no_dump_kept", 0, 0, 0644, SetNoDump, Runner{}},
    // What a new file gets by itself, and where it differs from the old script's.
    {"set_group_folder/own_group_kept", 0, 0, 0644, PassGroupOn, Runner{}},
    {"set_group_folder/folders_group_kept", 0, kSharedGroup, 0644, PassGroupOn, Runner{}},
    {"default_access_list/bits_kept", 0, 0, 0644, GiveDefaultAccessList, Runner{}},
    {"mode/past_the_umask_kept", 0, 0, 0666, [](const std::string&) { return std::string(); },
     Runner{}},
};

void PrintTo(const KeptCase& kept, std::ostream* out) {
    *out << kept.name;
}

class KeptAttributes : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptAttributes, ReplacedScriptKeepsWhatTheOldOneHad) {
    const KeptCase& kept = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can lay out other users' scripts";
    }
    TempFolder box;
    Must(::chmod(box.Path().c_str(), 0777), "chmod");  // a shared folder, without setgid
    const std::string page = box / "index.html";
    const std::string script = box / "index.pl";
    WriteFile(page, kPage);
    WriteFile(script, kOldScript, kept.mode);
    Must(::chown(script.c_str(), kept.owner, kept.group), "chown");
    Must(::chmod(script.c_str(), kept.mode), "chmod");
    if (const std::string reason = kept.dress(script); !reason.empty()) {
        GTEST_SKIP() << reason;
    }
    struct stat before {};
    Must(::lstat(script.c_str(), &before), "lstat");
    const auto attributes = AttributesOf(script);
    const int flags = FlagsOf(script);

    const ChildResult run = RunProgram(ConvertAs(kept.runner, page));

    ASSERT_TRUE(run.Exited(0)) << run.errors;
    EXPECT_EQ(ReadFile(script), testing::ReferenceScript(kPage));
    struct stat after {};
    Must(::lstat(script.c_str(), &after), "lstat");
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Another user's script becomes the writer's: only root gives a file away.
    EXPECT_EQ(after.st_uid, kept.runner.user.value_or(kept.owner));
    EXPECT_EQ(after.st_gid, kept.told_ownership_lost ? *kept.runner.user : kept.group);
    EXPECT_EQ(AttributesOf(script), attributes);
    EXPECT_EQ(FlagsOf(script), flags);
    EXPECT_EQ(run.errors.find("its owner and group could not be kept") != std::string::npos,
              kept.told_ownership_lost)
        << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptAttributes, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& kept) {
                             std::string name = kept.param.name;
                             for (char& c : name) {
                                 c = c == '/' ? '_' : c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace tagsmith::reliability
