// Runs a program and appends one line to LOG: its wall time, user and system cpu time in
// seconds (to the microsecond) and its peak resident memory in KiB, taken from the clock
// and from the rusage of the process that ends. Exits with the program's status.
//   process_timer LOG PROGRAM [ARG...]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

double Seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: process_timer LOG PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 1;
    }
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    std::FILE* log = std::fopen(argv[1], "a");
    if (log == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(log, "%.6f %.6f %.6f %ld\n", Seconds(end) - Seconds(start),
                 Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss);
    std::fclose(log);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
