#include "process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace tagsmith {

namespace {

// Threads that learn them at once store the same values.
std::atomic<pid_t> learnt_pid{0};  // 0: to be asked
std::atomic<uid_t> learnt_user{0};
std::atomic<gid_t> learnt_group{0};

void ForgetInChild() {
    learnt_pid.store(0, std::memory_order_relaxed);
}

}  // namespace

// Three calls a page otherwise: the id for each hidden name and record, the owner and
// group for the ownership that a replaced script keeps.
ProcessIds ThisProcess() {
    if (const pid_t pid = learnt_pid.load(std::memory_order_acquire); pid != 0) {
        return {pid, learnt_user.load(std::memory_order_relaxed),
                learnt_group.load(std::memory_order_relaxed)};
    }
    static const bool forgotten_in_children =
        ::pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
    const ProcessIds ids{::getpid(), ::geteuid(), ::getegid()};
    if (forgotten_in_children) {
        learnt_user.store(ids.user, std::memory_order_relaxed);
        learnt_group.store(ids.group, std::memory_order_relaxed);
        learnt_pid.store(ids.pid, std::memory_order_release);
    }
    return ids;
}

}  // namespace tagsmith
