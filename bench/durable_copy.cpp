// The yardstick for a site of pages: for each page, the same guarantee as a script
// that replaces its old one, without the transform. Reads the page, writes its bytes
// unchanged to a new file beside it, flushes that to disk, renames it over PAGE.copy
// and flushes the folder.
//   durable_copy PAGE...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool CopyDurably(const std::string& page, std::vector<char>& buffer) {
    const int in = ::open(page.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const std::string target = page + ".copy";
    const std::string temp = target + ".new";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    for (ssize_t got = 0; ok && (got = ::read(in, buffer.data(), buffer.size())) != 0;) {
        ok = got > 0 && WriteAll(out, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(in);
    ok = ok && ::fdatasync(out) == 0;
    if (out >= 0) {
        ok = ::close(out) == 0 && ok;
    }
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && folder >= 0 && ::fsync(folder) == 0;
    if (folder >= 0) {
        ::close(folder);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char> buffer(1024 * 1024);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        if (!CopyDurably(argv[i], buffer)) {
            std::perror(argv[i]);
            status = 1;
        }
    }
    return status;
}
