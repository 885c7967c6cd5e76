// A program for the signal tests: a termination signal is handled on another thread while
// this one converts, as on the window's threads. The test slows the handler's removal of a
// recorded file down with strace, so that the conversion reaches its link and rename while
// the handler is ending the process. Usage: step_race_helper FOLDER (with index.html and
// index.pl in it).

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "scratch_name.h"
#include "tagsmith/termination_signals.h"
#include "tagsmith/unique_fd.h"
#include "write_script.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::string folder = argv[1];
    tagsmith::SetUpSignalsForConverting();
    // Started before this thread holds the signals back: the handler runs there.
    std::thread handling([] {
        for (;;) {
            ::pause();
        }
    });
    handling.detach();
    const tagsmith::TerminationSignalsBlocked blocked;

    // A file for the handler to remove, whose removal the test delays.
    const tagsmith::UniqueFd held(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const tagsmith::UniqueFd made(
        ::openat(held.Get(), ".tagsmith-slow", O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    // The conversion's record comes before the slow one, where the handler has looked
    // already when the conversion makes its file.
    auto before_it = std::make_unique<tagsmith::ScratchName>();
    tagsmith::ScratchName slow;
    if (!held || !made || !before_it->Record(held.Get(), ".tagsmith-none") ||
        !slow.Record(held.Get(), ".tagsmith-slow")) {
        return 3;
    }
    before_it.reset();
    ::kill(::getpid(), SIGTERM);  // only the other thread takes it
    ::usleep(100'000);            // the handler is now removing the slow file
    const bool converted = tagsmith::WriteScript(folder + "/index.html", folder + "/index.pl").Ok();
    std::fprintf(stderr, "the conversion %s before the signal ended the process\n",
                 converted ? "finished" : "failed");
    return 4;
}
