#pragma once

#include <cstddef>
#include <cstdio>

namespace tagsmith {

// One line on a terminal that tells how far a batch of pages has come, redrawn in place;
// other lines are written in its place and it is drawn again below them.
class ProgressLine {
public:
    ProgressLine(std::FILE* terminal, std::size_t pages) : terminal_(terminal), pages_(pages) {}

    // Draws "done of all pages, failures so far" over the line.
    void Show(std::size_t done, std::size_t failed);

    // Empties the line and puts the cursor at its start, so that a line can be written there.
    void Clear();

    // Ends with the final count, on a line of its own.
    void Finish(std::size_t done, std::size_t failed);

private:
    void Draw(const char* verb, std::size_t done, std::size_t failed);

    std::FILE* terminal_;
    std::size_t pages_;
    bool drawn_ = false;
};

}  // namespace tagsmith
