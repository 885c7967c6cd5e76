#include "scratch_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace tagsmith {

namespace {

// Fixed storage, so that a handler reads it without locks or allocation.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};  // folder and name are complete
    int folder = -1;
    char name[kScratchNameMax + 1] = {};
};

constexpr int kSlots = 64;
std::array<Slot, kSlots> slots;

static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

}  // namespace

bool ScratchName::Record(int folder_fd, std::string_view name) {
    Forget();
    if (name.size() > kScratchNameMax) {
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (slots[i].taken.compare_exchange_strong(expected, true)) {
            Slot& slot = slots[i];
            slot.folder = folder_fd;
            std::memcpy(slot.name, name.data(), name.size());
            slot.name[name.size()] = '\0';
            slot.armed.store(true, std::memory_order_release);
            slot_ = i;
            return true;
        }
    }
    return false;
}

void ScratchName::Forget() {
    if (slot_ < 0) {
        return;
    }
    slots[slot_].armed.store(false, std::memory_order_release);
    slots[slot_].taken.store(false, std::memory_order_release);
    slot_ = -1;
}

void RemoveScratchFiles() noexcept {
    for (Slot& slot : slots) {
        if (slot.armed.load(std::memory_order_acquire)) {
            ::unlinkat(slot.folder, slot.name, 0);
        }
    }
}

}  // namespace tagsmith
