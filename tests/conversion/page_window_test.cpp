#include "page_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files.h"
#include "sanitized.h"
#include "tagsmith/unique_fd.h"
#include "temp_folder.h"

namespace tagsmith {
namespace {

using testing::Must;
using testing::TempFolder;
using testing::WriteFile;

// Pages are mapped once the program has asked for it, as both programs do at start.
class MappedPages : public ::testing::Environment {
public:
    void SetUp() override { WatchMappedPages(); }
};
const ::testing::Environment* const kMappedPages =
    ::testing::AddGlobalTestEnvironment(new MappedPages);

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

std::string Letters(std::size_t size) {
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

UniqueFd OpenToRead(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    Must(fd ? 0 : -1, "open");
    return fd;
}

// From a page into the file to part of the way into its last page.
TEST(PageWindow, GivesTheBytesOfItsStretch) {
    TempFolder folder;
    const std::string bytes = Letters(3 * kPage + 100);
    WriteFile(folder / "page.html", bytes);
    const UniqueFd fd = OpenToRead(folder / "page.html");

    const PageWindow window(fd.Get(), static_cast<off_t>(kPage), 2 * kPage + 50);
    ASSERT_TRUE(window.Mapped());
    EXPECT_EQ(window.Bytes(), bytes.substr(kPage, 2 * kPage + 50));
    EXPECT_FALSE(window.Faulted());
}

// Where a bare mapping of a file cut short ends the process with SIGBUS, the window
// reads zeros from the first page past the cut, and says so.
TEST(PageWindow, FileCutShortWhileMappedReadsAsZerosAndIsMarked) {
    TempFolder folder;
    const std::string bytes = Letters(4 * kPage);
    WriteFile(folder / "page.html", bytes);
    const UniqueFd fd = OpenToRead(folder / "page.html");
    const PageWindow window(fd.Get(), 0, bytes.size());
    ASSERT_TRUE(window.Mapped());

    Must(::truncate((folder / "page.html").c_str(), static_cast<off_t>(kPage + 10)), "truncate");
    const std::string seen(window.Bytes());
    EXPECT_TRUE(window.Faulted());
    EXPECT_EQ(seen.substr(0, kPage + 10), bytes.substr(0, kPage + 10));
    EXPECT_EQ(seen.substr(2 * kPage), std::string(2 * kPage, '\0'));
}

// A bus error outside every window is not the window's to hide: the process ends by
// SIGBUS, or by the report of a sanitizer that had the signal before.
bool EndedByBusError(int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
           (WIFEXITED(status) && WEXITSTATUS(status) != 0 && testing::kSanitized);
}

TEST(PageWindowDeathTest, BusErrorOutsideEveryWindowStillEndsTheProcess) {
    TempFolder folder;
    WriteFile(folder / "page.html", Letters(2 * kPage));
    WriteFile(folder / "other.html", Letters(2 * kPage));
    const UniqueFd page = OpenToRead(folder / "page.html");
    const UniqueFd other = OpenToRead(folder / "other.html");
    EXPECT_EXIT(
        {
            const PageWindow window(page.Get(), 0, 2 * kPage);
            void* bare = ::mmap(nullptr, 2 * kPage, PROT_READ, MAP_PRIVATE, other.Get(), 0);
            Must(bare == MAP_FAILED ? -1 : 0, "mmap");
            Must(::truncate((folder / "other.html").c_str(), 0), "truncate");
            const volatile char* byte = static_cast<const char*>(bare) + kPage;
            [[maybe_unused]] const char read = *byte;
            ::_exit(0);
        },
        EndedByBusError, "");
}

// SIGBUS sent by another process is no fault of a window's, wherever its sender's id
// places the address it seems to carry.
TEST(PageWindowDeathTest, BusErrorSentStillEndsTheProcess) {
    TempFolder folder;
    WriteFile(folder / "page.html", Letters(2 * kPage));
    const UniqueFd page = OpenToRead(folder / "page.html");
    EXPECT_EXIT(
        {
            const PageWindow window(page.Get(), 0, 2 * kPage);
            ::raise(SIGBUS);
            ::_exit(0);
        },
        EndedByBusError, "");
}

}  // namespace
}  // namespace tagsmith
