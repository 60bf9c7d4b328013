#include "platform/core/worker_pool.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLATFORM_CPU_RELAX() _mm_pause()
#else
#define PLATFORM_CPU_RELAX() ((void)0)
#endif

namespace platform {

namespace {

constexpr int kMaxBatch = 0xffff;  // tasks a ticket can count

uint64_t pack(uint32_t generation, int count, int next) {
    return static_cast<uint64_t>(generation) << 32 | static_cast<uint64_t>(count) << 16 | static_cast<uint64_t>(next);
}
uint32_t generationOf(uint64_t t) { return static_cast<uint32_t>(t >> 32); }
int countOf(uint64_t t) { return static_cast<int>(t >> 16 & 0xffff); }
int nextOf(uint64_t t) { return static_cast<int>(t & 0xffff); }

// Spins until done() holds or `micros` have gone; true when it holds. It yields now and then,
// so that on a busy machine a spinning thread does not keep the thread it waits for off the core.
template <class Done> bool spinFor(Done done, int micros = WorkerPool::kSpinMicros) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    for (int k = 0;; ++k) {
        if (done()) return true;
        PLATFORM_CPU_RELAX();
        if ((k & 63) == 63) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
    }
}

}  // namespace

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
    spinners_ = 0;
    awake_ = threads;
    target_ = -1;
    lastWake_ = {};
    beatCount_ = 0;
    due_ = {};
    shares_ = std::make_unique<Share[]>(threads + 1);
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { work(i + 1); });
}

// Waking a thread is a system call (tens of microseconds on a virtual machine): the caller wakes
// one, and each thread woken wakes two more, so the caller goes on soon and the threads are up in
// a few hops. Threads already up (got up for this wake by themselves, or still spinning from the last call)
// count towards the number asked for.
void WorkerPool::wake(int tasks) {
    const int wanted = std::min(threads(), tasks - 1);
    if (wanted <= 0) return;
    resting_.store(false, std::memory_order_relaxed);
    bool notify = false;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        const int coming = comingSoon(now);
        foresee(now, wanted);
        spinners_ = std::max(0, wanted - awake_ - coming);
        target_ = wanted;
        notify = spinners_ > 0;
    }
    if (notify) wake_.notify_one();
}

// When the next wake is due: the median of the last intervals from this one, once there are
// enough of them; a long pause starts the count again. Guarded by mutex_.
void WorkerPool::foresee(Clock::time_point now, int wanted) {
    const int64_t beat = std::chrono::duration_cast<std::chrono::microseconds>(now - lastWake_).count();
    if (lastWake_ == Clock::time_point{} || beat > kLongestBeatMicros) {
        beatCount_ = 0;
    } else {
        beats_[nextBeat_] = beat;
        nextBeat_ = (nextBeat_ + 1) % kBeats;
        beatCount_ = std::min(beatCount_ + 1, kBeats);
    }
    lastWake_ = now;
    due_ = {};
    if (beatCount_ < kBeats) return;
    int64_t sorted[kBeats];
    std::copy(beats_, beats_ + kBeats, sorted);
    std::nth_element(sorted, sorted + kBeats / 2, sorted + kBeats);
    due_ = now + std::chrono::microseconds(sorted[kBeats / 2] - kLeadMicros);
    dueThreads_ = wanted;
    ++dueStamp_;
}

// Threads whose timed sleep ends within kSoonMicros: waking them would cost the caller more
// than it gains. Guarded by mutex_.
int WorkerPool::comingSoon(Clock::time_point now) const {
    return timed_ > 0 && now + std::chrono::microseconds(kSoonMicros) >= timedUntil_ ? timed_ : 0;
}

void WorkerPool::rest() {
    resting_.store(true, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    target_ = -1;
}

bool WorkerPool::posted(uint32_t seen) const {
    return generationOf(ticket_.load(std::memory_order_acquire)) != seen || stopping_.load(std::memory_order_relaxed);
}

// Claims and runs tasks of call `generation` until none is left: first those of its own lane's
// share, then those left in the others'. A claim succeeds only on the share of that very call
// with a task left, so a thread that is late never runs a task twice or a task of another call.
void WorkerPool::drain(uint32_t generation, int lane) {
    const int lanes = this->lanes();
    for (int o = 0; o < lanes; ++o) {
        std::atomic<uint64_t>& share = shares_[(lane + o) % lanes].word;
        for (;;) {
            uint64_t t = share.load(std::memory_order_acquire);
            if (generationOf(t) != generation || nextOf(t) >= countOf(t)) break;
            const Call call = call_.load(std::memory_order_relaxed);
            void* context = context_.load(std::memory_order_relaxed);
            const int base = base_.load(std::memory_order_relaxed);
            if (!share.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) continue;
            call(context, base + nextOf(t), lane);
            finished_.fetch_add(1, std::memory_order_release);
        }
    }
}

void WorkerPool::work(int lane) {
#if defined(__linux__)
    prctl(PR_SET_TIMERSLACK, 1000UL);  // nanoseconds a timed sleep may overrun; the default is 50 us
#endif
    uint32_t seen = generationOf(ticket_.load(std::memory_order_acquire));
    uint64_t usedStamp = 0;  // the last forecast this thread got up for by itself
    for (;;) {
        const bool sleep = !spinFor([&] { return posted(seen) || resting_.load(std::memory_order_relaxed); }, kLingerMicros) ||
                             !posted(seen);
        if (sleep) {
            std::unique_lock lock(mutex_);
            --awake_;
            for (;;) {
                auto roused = [&] { return posted(seen) || spinners_ > 0; };
                bool byItself = false;
                if (dueStamp_ != usedStamp && lane <= dueThreads_ && due_ > Clock::now()) {
                    ++timed_;
                    timedUntil_ = due_;
                    byItself = !wake_.wait_until(lock, timedUntil_, roused);
                    --timed_;
                    if (byItself) usedStamp = dueStamp_;
                } else {
                    wake_.wait(lock, roused);
                }
                ++awake_;
                if (spinners_ > 0) {  // woken by a wake: pass it on before anything else
                    const int more = std::min(2, --spinners_);
                    lock.unlock();
                    for (int i = 0; i < more; ++i) wake_.notify_one();
                    lock.lock();
                }
                if (posted(seen)) break;
                lock.unlock();
                const bool came = spinFor([&] { return posted(seen); }, byItself ? kLeadMicros + kSpinMicros : kSpinMicros);
                lock.lock();
                if (came) break;
                --awake_;
            }
        }
        if (stopping_.load(std::memory_order_relaxed)) return;
        seen = generationOf(ticket_.load(std::memory_order_acquire));
        drain(seen, lane);
    }
}

void WorkerPool::runTasks(int count, Call call, void* context) {
    if (count <= 0) return;
    if (threads_.empty() || count == 1) {
        for (int i = 0; i < count; ++i) call(context, i, 0);
        return;
    }
    call_.store(call, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    for (int base = 0; base < count; base += kMaxBatch) runBatch(base, std::min(kMaxBatch, count - base));
}

// Posts tasks [base, base + count) of the call set up, takes tasks itself and waits for the rest.
void WorkerPool::runBatch(int base, int count) {
    base_.store(base, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    resting_.store(false, std::memory_order_relaxed);
    ++generation_;
    // Lane l's share is the l-th run of tasks: the same agents, say, go to the same thread at
    // every call, and their data stays in its cache. After a wake of a few, the tasks are shared
    // among the lanes that wake asked for (the ones that get up by themselves for the next);
    // a thread of another lane takes what is left in theirs.
    const int lanes = this->lanes();
    int sharing, missing;
    {
        // A thread between its check of the ticket and its sleep holds the mutex: it sleeps
        // before the notify, or sees the ticket.
        std::unique_lock lock(mutex_);
        sharing = target_ < 0 ? lanes : std::min(lanes, target_ + 1);
        for (int l = 0; l < lanes; ++l) {
            const int from = l < sharing ? count * l / sharing : 0, to = l < sharing ? count * (l + 1) / sharing : 0;
            shares_[l].word.store(pack(generation_, to, from), std::memory_order_release);
        }
        ticket_.store(pack(generation_, count, 0), std::memory_order_release);
        const int up = spinners_ + awake_ + comingSoon(Clock::now());
        missing = target_ < 0 ? (up > 0 ? 0 : threads()) : target_ - up;
    }
    // Threads awake, or still being woken by a wake, take the call. After a wake, sleeping ones
    // are woken only to make up the number it asked for (one may have dozed off between calls),
    // so that a wake of a few keeps the others asleep for the whole step; without one, all of
    // them are woken when none is up. Tasks never wait for a thread: the caller takes whatever is left.
    if (missing >= threads()) wake_.notify_all();
    else
        for (int i = 0; i < missing; ++i) wake_.notify_one();
    drain(generation_, 0);
    auto allDone = [&] { return finished_.load(std::memory_order_acquire) == count; };
    if (!spinFor(allDone))
        while (!allDone()) std::this_thread::yield();
}

}  // namespace platform
