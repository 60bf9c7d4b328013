// WorkerPool: a few threads that run the tasks of one call in parallel with the caller. Tasks of
// a call must be independent of each other; the call returns when all of them are done, so what
// they produce does not depend on how many threads there are.
//
// A sleeping thread takes tens of microseconds to wake, as long as a small task itself; a caller
// that knows tasks are coming can `wake` the threads first, and they wait for them spinning for a
// short while before they sleep again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class WorkerPool {
public:
    explicit WorkerPool(int threads = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads beside the caller; 0 runs every task on the caller.
    int threads() const { return static_cast<int>(threads_.size()); }
    void setThreads(int threads);

    // `tasks` tasks follow soon: as many threads as can take one get up now and spin for them
    // (at most kSpinMicros); the caller takes a task itself.
    void wake(int tasks);

    // Calls task(i) for i in [0, count), on the caller and the pool's threads.
    template <class F> void run(int count, F& task) {
        runTasks(count, [](void* f, int i) { (*static_cast<F*>(f))(i); }, &task);
    }

    static constexpr int kSpinMicros = 200;

private:
    void runTasks(int count, void (*call)(void*, int), void* context);
    void work();
    void drain();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;              // guarded by mutex_
    int spinners_ = 0;                     // threads still to get up for a wake, guarded by mutex_
    std::atomic<uint64_t> posted_{0};      // generation_, for spinning threads
    std::atomic<uint64_t> finished_{0};    // tasks done in the current call
    bool stopping_ = false;
    void (*call_)(void*, int) = nullptr;
    void* context_ = nullptr;
    int count_ = 0, next_ = 0;
};

}  // namespace platform
