#pragma once

#include <string_view>

namespace tagsmith {

// The longest hidden name a ScratchName records.
inline constexpr std::size_t kScratchNameMax = 63;

// A hidden file that a conversion has made in a script's folder and not yet put in
// place, recorded where a signal handler can remove it with async-signal-safe calls.
class ScratchName {
public:
    ScratchName() = default;
    ~ScratchName() { Forget(); }
    ScratchName(const ScratchName&) = delete;
    ScratchName& operator=(const ScratchName&) = delete;

    // Records `name` in the folder open as `folder_fd`, which must stay open until
    // Forget; false when every record is taken (then nothing is recorded).
    bool Record(int folder_fd, std::string_view name);
    void Forget();

private:
    int slot_ = -1;
};

// Removes every recorded file. Async-signal-safe: for a handler of a signal that
// ends the process.
void RemoveScratchFiles() noexcept;

}  // namespace tagsmith
