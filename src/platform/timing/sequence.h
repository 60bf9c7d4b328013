// Timed sequences (coroutines that wait seconds of game time) and delayed calls by name.
//
//   platform::Sequence LevelManager::showPanel(float delay) {
//       co_await platform::wait(delay);
//       WinPanal->setActive(true);
//   }
//   platform::startSequence(*this, showPanel(2.5f));
//
// A sequence belongs to its owner component: when it is due to go on from a wait while the owner's
// object is inactive in the hierarchy, it is destroyed there instead (disabling the component
// alone does not stop it). Write sequences as member functions or free functions taking their
// arguments by value; a coroutine lambda's captures die with the lambda object.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

class Component;
struct OperationInfo;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    struct promise_type {
        float wait = 0;            // seconds asked for by the wait the body stopped at
        std::exception_ptr error;  // what escaped the body, if anything
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from a pool of reused blocks, so starting sequences in a steady state does
        // not allocate.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};
// Seconds of game time; at least until the next frame's sequences phase (also for 0 or less).
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

// Runs the sequence up to its first wait now, then on from the sequences phase of later frames.
// An owner whose object is inactive gets no sequence (a warning is logged, nothing runs).
void startSequence(Component& owner, Sequence seq);
// Calls the owner's named operation after `seconds` of game time. The call is made even if the
// owner's object has been deactivated meanwhile (as engines do for delayed calls); it dies only
// with the owner's scene. An operation the owner's type does not have is an error logged now.
void invokeLater(Component& owner, const std::string& operation, float seconds);
// Number of sequences and delayed calls still waiting for the owner.
int pendingFor(const Component& owner);
// Sequence frames taken from the heap so far (the rest were reused): a diagnostic.
std::size_t sequenceFramesFromHeap();

// Resumes due sequences and makes due calls at Phase::Sequences (installed for every engine).
class SequenceService : public Service {
public:
    explicit SequenceService(Engine& engine);
    ~SequenceService() override;
    void start(Component& owner, Sequence seq);
    void invokeLater(Component& owner, const std::string& operation, float seconds);
    int pendingFor(const Component& owner) const;
    int pending() const;
    void step(Phase phase, float dt) override;
    void sceneUnloading(Scene& scene) override;

private:
    struct Entry {
        Component* owner = nullptr;
        Sequence::Handle handle;           // a sequence, or
        const OperationInfo* op = nullptr; // a delayed call; neither: finished
        double due = 0;                    // engine time at which it goes on
        int64_t frame = 0;                 // frame in which it began waiting
        bool live() const { return handle || op; }
    };
    struct Running {
        Component* owner;
        bool ownerGone;  // its scene unloaded while it ran
    };
    // Resumes h for owner; returns whether it waits again (its wait is in the promise).
    bool resume(Component& owner, Sequence::Handle h);
    void schedule(Entry e, float seconds);
    void compact();

    Engine& engine_;
    std::vector<Entry> entries_;   // in start order
    std::vector<Running> running_; // sequences being resumed, innermost last
    bool stepping_ = false;
};

}  // namespace platform

// Design notes.
// - Timing: a wait of s seconds begun at engine time t goes on in the sequences phase of the
//   first later frame whose time is at least t + s (allowing 10 microseconds for float sums).
//   A 2.5 s wait begun in frame N's Update at 1/60 s per frame goes on in frame N + 150.
// - Due entries go on in start order; ones started during the phase wait for the next frame.
// - An exception escaping a sequence is logged as an error and the sequence is dropped; an
//   exception from a delayed call is logged as an error.
// - Scene unload destroys every sequence and delayed call whose owner belongs to that scene,
//   without running it; owners kept across loads keep theirs.
