#pragma once

#include <string_view>

namespace tagsmith {

// The longest hidden name a ScratchName records.
inline constexpr std::size_t kScratchNameMax = 63;

// A hidden file that a conversion has made in a script's folder and not yet put in
// place, recorded where a signal handler can remove it with async-signal-safe calls.
// A record is reserved before the file is made, so that a file that exists is always
// recorded; the handler removes only the files of the process that recorded them.
class ScratchName {
public:
    ScratchName() = default;
    ~ScratchName();
    ScratchName(const ScratchName&) = delete;
    ScratchName& operator=(const ScratchName&) = delete;

    // Takes a record for this object; false when every record is taken.
    bool Reserve();
    // Records `name` in the folder open as `folder_fd`, which must stay open until
    // Forget, reserving a record first if none is; false when none can be had or the name
    // is too long (then nothing is recorded).
    bool Record(int folder_fd, std::string_view name);
    // The file is gone or in place: nothing is recorded, the record stays reserved.
    void Forget();

private:
    int slot_ = -1;
};

// Removes every file this process recorded. Async-signal-safe: for a handler of a signal
// that ends the process.
void RemoveScratchFiles() noexcept;

}  // namespace tagsmith
