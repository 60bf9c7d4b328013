#include "platform/core/worker_pool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLATFORM_CPU_RELAX() _mm_pause()
#else
#define PLATFORM_CPU_RELAX() ((void)0)
#endif

namespace platform {

WorkerPool::WorkerPool(int threads) { setThreads(threads); }

WorkerPool::~WorkerPool() { setThreads(0); }

void WorkerPool::setThreads(int threads) {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stopping_ = false;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

namespace {

// Spins until done() holds or kSpinMicros have gone; true when it holds.
template <class Done> bool spinFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(WorkerPool::kSpinMicros);
    for (int k = 0;; ++k) {
        if (done()) return true;
        PLATFORM_CPU_RELAX();
        if ((k & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
    }
}

}  // namespace

void WorkerPool::wake(int tasks) {
    const int wanted = std::min(threads(), tasks - 1);
    if (wanted <= 0) return;
    {
        std::lock_guard lock(mutex_);
        spinners_ = wanted;
    }
    for (int i = 0; i < wanted; ++i) wake_.notify_one();
}

// Takes tasks of the current call until none is left; the mutex is held on entry and exit.
void WorkerPool::drain() {
    while (next_ < count_) {
        const int i = next_++;
        mutex_.unlock();
        call_(context_, i);
        const uint64_t done = finished_.fetch_add(1, std::memory_order_acq_rel) + 1;
        mutex_.lock();
        if (done == static_cast<uint64_t>(count_)) done_.notify_all();
    }
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    uint64_t seen = generation_;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen || spinners_ > 0; });
        if (stopping_) return;
        if (generation_ == seen) {  // woken ahead of the tasks: wait for them awake
            --spinners_;
            lock.unlock();
            spinFor([&] { return posted_.load(std::memory_order_acquire) != seen; });
            lock.lock();
            if (stopping_) return;
            if (generation_ == seen) continue;
        }
        seen = generation_;
        drain();
    }
}

void WorkerPool::runTasks(int count, void (*call)(void*, int), void* context) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) call(context, i);
        return;
    }
    std::unique_lock lock(mutex_);
    call_ = call;
    context_ = context;
    count_ = count;
    next_ = 0;
    finished_.store(0, std::memory_order_relaxed);
    ++generation_;
    spinners_ = 0;
    posted_.store(generation_, std::memory_order_release);
    wake_.notify_all();
    drain();
    // The last task is likely running on another thread right now: wait for it awake first.
    auto allDone = [&] { return finished_.load(std::memory_order_acquire) == static_cast<uint64_t>(count); };
    if (!allDone()) {
        lock.unlock();
        spinFor(allDone);
        lock.lock();
        done_.wait(lock, allDone);
    }
    count_ = next_ = 0;
}

}  // namespace platform
