/*
 * Keeps a fixed table of hidden files for a signal handler to unlink. An object claims a slot by
 * `taken`, fills it, then sets `armed`; the handler unlinks what its own process armed. Forget
 * disarms but keeps the slot; the destructor frees it.
 */
#include "scratch_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "process_id.h"

namespace tagsmith {

namespace {

// Fixed storage, so that a handler reads it without locks or allocation.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};  // owner, folder and name are complete
    pid_t owner = -1;                // a child made by fork inherits the records, not the files
    int folder = -1;
    char name[kScratchNameMax + 1] = {};
};

constexpr int kSlots = 64;
std::array<Slot, kSlots> slots;

static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

}  // namespace

ScratchName::~ScratchName() {
    // Disarmed before it is freed, or the next taker would hold a slot still armed.
    Forget();
    if (slot_ >= 0) {
        slots[slot_].taken.store(false, std::memory_order_release);
    }
}

bool ScratchName::Reserve() {
    // A slot already held ends the loop at once.
    for (int i = 0; slot_ < 0 && i < kSlots; ++i) {
        bool expected = false;
        if (slots[i].taken.compare_exchange_strong(expected, true)) {
            slot_ = i;
        }
    }
    return slot_ >= 0;
}

bool ScratchName::Record(int folder_fd, std::string_view name) {
    if ((slot_ < 0 && !Reserve()) || name.size() > kScratchNameMax) {
        return false;
    }
    Slot& slot = slots[slot_];
    slot.armed.store(false, std::memory_order_release);
    slot.owner = ThisProcess().pid;
    slot.folder = folder_fd;
    std::memcpy(slot.name, name.data(), name.size());
    slot.name[name.size()] = '\0';
    // Stored last: a handler that acquires true sees the fields written above.
    slot.armed.store(true, std::memory_order_release);
    return true;
}

void ScratchName::Forget() {
    if (slot_ >= 0) {
        slots[slot_].armed.store(false, std::memory_order_release);
    }
}

void RemoveScratchFiles() noexcept {
    // getpid is async-signal-safe; ThisProcess may register a fork handler first.
    const pid_t self = ::getpid();
    for (Slot& slot : slots) {
        if (slot.armed.load(std::memory_order_acquire) && slot.owner == self) {
            ::unlinkat(slot.folder, slot.name, 0);
        }
    }
}

}  // namespace tagsmith
