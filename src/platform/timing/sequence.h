// Timed sequences (coroutines that wait seconds of game time) and delayed calls by name.
//
//   platform::Sequence LevelManager::showPanel(float delay) {
//       co_await platform::wait(delay);
//       WinPanal->setActive(true);
//   }
//   platform::startSequence(*this, showPanel(2.5f));
//
// A sequence belongs to its owner component: when it reaches a wait while the owner's object is
// inactive, it stops there for good.
#pragma once

#include <coroutine>
#include <string>

namespace platform {

class Component;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    struct promise_type {
        float waitLeft = 0;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence(const Sequence&) = delete;
    ~Sequence();
    Handle release() { Handle h = h_; h_ = {}; return h; }

private:
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().waitLeft = seconds; }
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

// Runs the sequence up to its first wait now, then on from the sequences phase of later frames.
void startSequence(Component& owner, Sequence seq);
// Calls the owner's named operation after `seconds` of game time (while the owner is active).
void invokeLater(Component& owner, const std::string& operation, float seconds);
// Number of sequences and delayed calls still waiting for the owner.
int pendingFor(const Component& owner);

}  // namespace platform
