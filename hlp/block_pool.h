#pragma once
// Topic blocks compressed on worker threads and handed back in the order they were given, so that the writer
// goes on laying out the next blocks while earlier ones compress.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kavrin::hlp {

class BlockPool {
public:
    // Up to four threads, one fewer than the cores (the writer's own thread is busy too; the compression of
    // a help file's blocks keeps fewer than four busy, and every thread more takes a core from the reading of
    // the topics); none on one core, where each block is compressed as it is given.
    BlockPool();
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // The block's data with the parse it was measured by (`lz77Pack`), to come back within `limit` bytes
    // where the parse allows.
    void submit(std::string data, std::string parse = {}, std::size_t limit = 0);
    // The threads that wait woken for the blocks given since the last call, once for them all.
    void start();
    // The next block's compressed data in the order given; when it is not done yet, waits for it if `wait`,
    // else nothing.
    std::optional<std::string> next(bool wait);
    // Blocks given and not yet taken back.
    std::size_t waiting() const;
    // Drops every block not yet taken back.
    void clear();
    // Strings let go of on a thread of the pool (at once on one core), so that the thread that gives them
    // goes on.
    void drop(std::vector<std::string> strings);

private:
    struct Job {
        std::string data, parse;
        std::size_t limit = 0;
        bool done = false;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job> jobs_;
    std::size_t unstarted_ = 0; // jobs_ from here on wait for a thread; those before it have started
    unsigned idle_ = 0;         // threads waiting for work: only then is one woken
    std::deque<std::vector<std::string>> drops_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace kavrin::hlp
