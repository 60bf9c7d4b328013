#include "platform/core/worker_pool.h"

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

// Takes tasks of the current call until none is left; the mutex is held on entry and exit.
void WorkerPool::drain() {
    while (next_ < count_) {
        const int i = next_++;
        mutex_.unlock();
        call_(context_, i);
        mutex_.lock();
        if (++finished_ == count_) done_.notify_all();
    }
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    uint64_t seen = generation_;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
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
    next_ = finished_ = 0;
    ++generation_;
    wake_.notify_all();
    drain();
    done_.wait(lock, [&] { return finished_ == count_; });
    count_ = next_ = 0;
}

}  // namespace platform
