#include "progress_line.h"

#include "report_prefix.h"

namespace tagsmith {

namespace {

// Back to the line's start and erase it: a shorter count leaves nothing of a longer one.
constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

void ProgressLine::Draw(const char* verb, std::size_t done, std::size_t failed) {
    std::fprintf(terminal_, "%s%s%zu of %zu page%s%s", kEraseLine, kReportPrefix, done, pages_,
                 pages_ == 1 ? "" : "s", verb);
    if (failed > 0) {
        std::fprintf(terminal_, ", %zu failed", failed);
    }
}

void ProgressLine::Show(std::size_t done, std::size_t failed) {
    Draw("", done, failed);
    std::fflush(terminal_);
    drawn_ = true;
}

void ProgressLine::Clear() {
    if (drawn_) {
        std::fputs(kEraseLine, terminal_);
        drawn_ = false;
    }
}

void ProgressLine::Finish(std::size_t done, std::size_t failed) {
    Draw(" converted", done - failed, failed);
    std::fputc('\n', terminal_);
    std::fflush(terminal_);
    drawn_ = false;
}

}  // namespace tagsmith
