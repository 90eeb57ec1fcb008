#pragma once
// While it lives, the calling thread (and the threads it starts) may run on one core only, so that the work
// that counts the cores makes no threads of its own: what it makes on many cores is held to what one makes.
// `pinned()` is false where the machine has fewer than three cores to begin with, or no way to pin.
#if defined(__linux__)
#include <sched.h>
#endif

namespace kavrin::test {

class OneCore {
public:
    OneCore()
    {
#if defined(__linux__)
        if (sched_getaffinity(0, sizeof all_, &all_) != 0 || CPU_COUNT(&all_) < 3)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE && !pinned_; ++cpu)
            if (CPU_ISSET(cpu, &all_)) {
                CPU_SET(cpu, &one);
                pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
            }
#endif
    }
    ~OneCore()
    {
#if defined(__linux__)
        if (pinned_)
            sched_setaffinity(0, sizeof all_, &all_);
#endif
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

    bool pinned() const { return pinned_; }

private:
#if defined(__linux__)
    cpu_set_t all_{};
#endif
    bool pinned_ = false;
};

} // namespace kavrin::test
