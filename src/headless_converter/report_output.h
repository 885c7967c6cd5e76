#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tagsmith {

// Where a console's lines go: a stream (standard error), or text kept in memory, which a
// batch passes on whole once the pages before it are told. Kept text needs no stream of
// the system's that writes to memory (Windows' C runtime has none) and no file.
class ReportOutput {
public:
    explicit ReportOutput(std::FILE* stream) : stream_(stream) {}

    // Keeps the text in `kept`; where no memory is left for it, what was kept and all that
    // follows is written to `stream` at once, so that nothing is lost.
    ReportOutput(std::string& kept, std::FILE* stream) : kept_(&kept), stream_(stream) {}

    void Write(std::string_view text);
    void Put(char c) { Write(std::string_view(&c, 1)); }

    // As Write, but a stream is given the text in one write (the lines of several pages).
    void WriteWhole(std::string_view text);

    // Sends a stream's lines on at once; kept text stays until it is passed on.
    void Flush();

    // The stream that the lines go to, or are passed on to.
    std::FILE* Stream() const { return stream_; }

private:
    std::string* kept_ = nullptr;
    std::FILE* stream_;
};

}  // namespace tagsmith
