// WorkerPool: a few threads that run the tasks of one call in parallel with the caller. Tasks of
// a call must be independent of each other; the call returns when all of them are done, so what
// they produce does not depend on how many threads there are.
//
// A sleeping thread takes tens of microseconds to wake, as long as a small task itself; a caller
// that knows tasks are coming can `wake` the threads first. After a wake, and more briefly after a
// call, the threads wait for the next call spinning before they sleep again, so that a step made
// of several calls in a row pays the wake-up once; `rest` ends that wait when the step is over.
//
// Waking costs the waker too (a system call of tens of microseconds on a virtual machine), and
// the thread it wakes as long again before it runs. A caller that wakes at a steady beat (a step
// every frame) has its threads up on time for free: after a few wakes at about the same interval,
// the threads the last one asked for sleep only until shortly before the next is due, and a wake
// that finds them up has nothing to do. When no wake comes they sleep again until one does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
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
    // The threads a call can run on, the caller's included: lanes [0, lanes()), 0 being the caller.
    int lanes() const { return threads() + 1; }

    // `tasks` tasks follow soon: as many threads as can take one get up now and spin for them
    // (at most kSpinMicros); the caller takes a task itself. Calls made while they are up run on
    // them and the caller alone: a caller with little work wakes few threads.
    void wake(int tasks);

    // The caller has no call for a while (a step is over): threads waiting for one sleep now
    // rather than spin. The next wake or call undoes it.
    void rest();

    // Calls task(i) for i in [0, count), on the caller and the pool's threads.
    template <class F> void run(int count, F& task) {
        runTasks(count, [](void* f, int i, int) { (*static_cast<F*>(f))(i); }, &task);
    }
    // Calls task(i, lane): the lane says which thread runs it, so that tasks can use scratch
    // space of their thread's own. Two tasks never run on one lane at once.
    template <class F> void runLanes(int count, F& task) {
        runTasks(count, [](void* f, int i, int lane) { (*static_cast<F*>(f))(i, lane); }, &task);
    }

    // Calls handed to the threads so far (calls run on the caller alone do not count).
    uint32_t postedCalls() const { return generation_; }

    // How long threads spin for a call after a wake, and for the next call after one.
    static constexpr int kSpinMicros = 200;
    static constexpr int kLingerMicros = 50;
    // How long before a wake is due the threads get up by themselves; how near the end of its
    // timed sleep a thread is left to get up by itself rather than woken; the longest interval
    // between wakes that counts as a beat (beyond it a sleeping thread costs too little to matter).
    static constexpr int kLeadMicros = 30;
    static constexpr int kSoonMicros = 40;
    static constexpr int kLongestBeatMicros = 50000;

private:
    using Clock = std::chrono::steady_clock;
    using Call = void (*)(void*, int, int);
    static constexpr int kBeats = 5;  // intervals between wakes the next is foreseen from
    void foresee(Clock::time_point now, int wanted);
    int comingSoon(Clock::time_point now) const;
    void runTasks(int count, Call call, void* context);
    void runBatch(int base, int count);
    void work(int lane);
    void drain(uint32_t generation, int lane);
    bool posted(uint32_t seen) const;

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int spinners_ = 0;                    // threads still to get up for a wake, guarded by mutex_
    int awake_ = 0;                       // threads not asleep (spinning or at work), guarded by mutex_
    int target_ = -1;                     // threads the last wake asked for until a rest, -1 none; guarded by mutex_
    // The beat, guarded by mutex_: the last wakes' intervals, and when the next wake is due (less
    // the lead) for lanes [1, dueThreads_]; each new forecast has a stamp of its own.
    Clock::time_point lastWake_{};
    int64_t beats_[kBeats] = {};
    int beatCount_ = 0, nextBeat_ = 0;
    Clock::time_point due_{};
    int dueThreads_ = 0;
    uint64_t dueStamp_ = 0;
    int timed_ = 0;                       // threads in a timed sleep, until timedUntil_
    Clock::time_point timedUntil_{};
    uint32_t generation_ = 0;             // the caller's count of calls
    // The current call: generation << 32 | task count << 16. Claims and completions are each on
    // cache lines of their own, apart from what tasks only read.
    alignas(64) std::atomic<uint64_t> ticket_{0};
    // Each lane's share of the call's tasks in one word, so that a task is claimed only while its
    // call is current: generation << 32 | end << 16 | next task.
    struct alignas(64) Share {
        std::atomic<uint64_t> word{0};
    };
    std::unique_ptr<Share[]> shares_;
    alignas(64) std::atomic<int> finished_{0};  // tasks of the current call done
    alignas(64) std::atomic<Call> call_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int> base_{0};            // index of the ticket's first task in the call
    std::atomic<bool> stopping_{false};
    std::atomic<bool> resting_{false};
};

}  // namespace platform
