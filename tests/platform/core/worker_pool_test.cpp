#include "platform/core/worker_pool.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using platform::WorkerPool;

// Every task of every call runs exactly once, whether the threads were woken ahead, are still
// spinning from an earlier wake, or sleep; and the call returns only when all are done.
TEST(WorkerPool, EveryTaskRunsOnceAndTheCallWaitsForAll) {
    for (int threads : {0, 1, 3}) {
        WorkerPool pool(threads);
        for (int call = 0; call < 300; ++call) {
            std::vector<std::atomic<int>> runs(7);
            auto task = [&](int i) {
                if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
                runs[i].fetch_add(1);
            };
            if (call % 2 == 0) pool.wake(static_cast<int>(runs.size()));
            if (call % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(WorkerPool::kSpinMicros * 2));
            pool.run(static_cast<int>(runs.size()), task);
            for (int i = 0; i < static_cast<int>(runs.size()); ++i)
                ASSERT_EQ(runs[i].load(), 1) << "threads " << threads << ", call " << call << ", task " << i;
        }
    }
}

// A wake that no call follows, or a rest, lets the threads go back to sleep; they still stop and
// restart, and take the next call.
TEST(WorkerPool, AWakeWithoutTasksNeitherHangsNorLosesTheNextCall) {
    WorkerPool pool(3);
    pool.wake(5);
    pool.wake(5);
    std::this_thread::sleep_for(std::chrono::microseconds(WorkerPool::kSpinMicros * 3));
    std::atomic<int> ran{0};
    auto task = [&](int) { ran.fetch_add(1); };
    pool.run(5, task);
    EXPECT_EQ(ran.load(), 5);
    pool.wake(5);
    pool.setThreads(2);  // stops spinning threads too
    pool.run(5, task);
    EXPECT_EQ(ran.load(), 10);
    pool.wake(5);
    // Sent to sleep at once after a call, and woken by the next without a wake first.
    for (int i = 0; i < 100; ++i) {
        pool.run(5, task);
        pool.rest();
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(WorkerPool::kLingerMicros * 2));
    }
    EXPECT_EQ(ran.load(), 510);
}

// Tasks told their lane can use that thread's own scratch: a lane is in range and never runs two
// tasks at once. A call larger than one ticket holds still runs each task once.
TEST(WorkerPool, ALaneRunsOneTaskAtATimeAndLargeCallsRunWhole) {
    for (int threads : {0, 2, 5}) {
        WorkerPool pool(threads);
        std::vector<std::atomic<int>> inside(pool.lanes());
        std::atomic<int> clashes{0}, outOfRange{0};
        std::vector<std::atomic<int>> runs(70000);
        auto task = [&](int i, int lane) {
            if (lane < 0 || lane >= pool.lanes()) {
                outOfRange.fetch_add(1);
                return;
            }
            if (inside[lane].fetch_add(1) != 0) clashes.fetch_add(1);
            if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
            runs[i].fetch_add(1);
            inside[lane].fetch_sub(1);
        };
        pool.runLanes(static_cast<int>(runs.size()), task);
        EXPECT_EQ(clashes.load(), 0) << threads;
        EXPECT_EQ(outOfRange.load(), 0) << threads;
        int wrong = 0;
        for (auto& r : runs) wrong += r.load() != 1;
        EXPECT_EQ(wrong, 0) << threads;
    }
}

// Calls after a wake of two lanes run on two at a time while the other threads sleep on; with no
// thread awake, a call wakes them all. Each try has tasks long enough for every sleeping thread
// to join if woken; a busy machine can hold a thread up, so a few tries are allowed.
TEST(WorkerPool, AWakeOfAFewKeepsTheOthersAsleep) {
    WorkerPool pool(5);
    auto mostAtOnce = [&](bool wakeFirst) {
        std::atomic<int> inside{0}, most{0};
        auto task = [&](int) {
            const int now = inside.fetch_add(1) + 1;
            for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            inside.fetch_sub(1);
        };
        pool.rest();
        // Long enough for every thread to be asleep, not just done spinning: a thread the machine
        // held up, or one that got up by itself for a wake the last tries' beat foretold, is
        // awake, and a call with a thread awake leaves the others asleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (wakeFirst) pool.wake(2);
        for (int call = 0; call < 4; ++call) pool.run(12, task);
        return most.load();
    };
    int fewest = pool.lanes(), most = 0;
    for (int attempt = 0; attempt < 5 && fewest > 2; ++attempt) fewest = std::min(fewest, mostAtOnce(true));
    for (int attempt = 0; attempt < 5 && most < 4; ++attempt) most = std::max(most, mostAtOnce(false));
    EXPECT_LE(fewest, 2);
    EXPECT_GE(most, 4);
}

// Woken at a steady beat, the threads come to get up by themselves for the next wake; when the
// beat stops they get up once for the wake that does not come and then sleep until one does,
// rather than keep getting up at the old beat. Every call of the beat runs whole.
TEST(WorkerPool, ThreadsKeptUpByABeatSleepWhenItStops) {
    auto cpuMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    auto task = [&](int) { ran.fetch_add(1); };
    for (int beat = 0; beat < 60; ++beat) {
        pool.wake(4);
        pool.run(8, task);
        pool.run(8, task);
        pool.rest();
        std::this_thread::sleep_for(std::chrono::microseconds(800));
    }
    EXPECT_EQ(ran.load(), 60 * 16);
    const double cpu0 = cpuMicros();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // Getting up at every old beat would spin each thread about a quarter of every millisecond.
    EXPECT_LT(cpuMicros() - cpu0, 4000.0);
    pool.run(8, task);
    EXPECT_EQ(ran.load(), 60 * 16 + 8);
}
