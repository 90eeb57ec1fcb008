#include "hlp/block_pool.h"

#include "hlp/lz77.h"
#include "platform/cores.h"

#include <algorithm>

namespace kavrin::hlp {

BlockPool::BlockPool()
{
    const auto cores = unsigned(usableCores());
    const unsigned threads = cores > 1 ? std::min(cores - 1, 4u) : 0;
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

BlockPool::~BlockPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void BlockPool::submit(std::string data, std::string parse, std::size_t limit)
{
    if (threads_.empty()) {
        jobs_.push_back({lz77Pack(data, parse, limit), {}, 0, true});
        unstarted_ = jobs_.size();
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(data), std::move(parse), limit});
        // Waking a thread costs the giver about what a block's compression costs: a thread at work takes
        // the next job itself, so one is woken here only when none is at work, and more by `start`.
        wake = idle_ == threads_.size();
    }
    if (wake)
        wake_.notify_one();
}

void BlockPool::start()
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = idle_ > 0 && jobs_.size() - unstarted_ > 1;
    }
    if (wake)
        wake_.notify_all();
}

std::optional<std::string> BlockPool::next(bool wait)
{
    std::unique_lock lock(mutex_);
    if (jobs_.empty())
        return std::nullopt;
    if (!jobs_.front().done) {
        if (!wait)
            return std::nullopt;
        finished_.wait(lock, [&] { return jobs_.front().done; });
    }
    std::string out = std::move(jobs_.front().data);
    jobs_.pop_front();
    --unstarted_; // the job taken had started
    return out;
}

std::size_t BlockPool::waiting() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void BlockPool::clear()
{
    std::unique_lock lock(mutex_);
    // A job being compressed still refers to its place: wait for those before letting go of them.
    finished_.wait(lock, [&] {
        return std::all_of(jobs_.begin(), jobs_.begin() + std::ptrdiff_t(unstarted_),
                           [](const Job& job) { return job.done; });
    });
    jobs_.clear();
    unstarted_ = 0;
}

void BlockPool::drop(std::vector<std::string> strings)
{
    if (threads_.empty())
        return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        drops_.push_back(std::move(strings));
        wake = idle_ == threads_.size();
    }
    if (wake)
        wake_.notify_one();
}

void BlockPool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        auto work = [&] { return stopping_ || unstarted_ < jobs_.size() || !drops_.empty(); };
        if (!work()) {
            ++idle_;
            wake_.wait(lock, work);
            --idle_;
        }
        if (stopping_)
            return;
        if (unstarted_ == jobs_.size()) { // blocks first: they are waited for
            std::vector<std::string> gone = std::move(drops_.front());
            drops_.pop_front();
            lock.unlock();
            gone = {};
            lock.lock();
            continue;
        }
        Job& mine = jobs_[unstarted_++]; // a deque keeps its elements in place as jobs are added at the back
        lock.unlock();
        std::string packed = lz77Pack(mine.data, mine.parse, mine.limit);
        { // let go of before the lock is taken again: the thread that gives the blocks waits for it
            const std::string data = std::move(mine.data), parse = std::move(mine.parse);
        }
        lock.lock();
        mine.data = std::move(packed);
        mine.done = true;
        finished_.notify_all();
    }
}

} // namespace kavrin::hlp
