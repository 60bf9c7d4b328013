/*
 * Runs coroutines that pause for game time, and delayed calls to named operations, on behalf of
 * owner components. A new sequence runs at once up to its first wait; the service then stores its
 * handle with a due time and a starting frame, and step() resumes it in a later frame once that
 * time has come. Delayed calls share the same entry list. Code run from here may start more work
 * or unload scenes, so handles are taken out of the list while they run and finished entries are
 * removed only between passes. Coroutine frames come from a per-thread pool.
 */
#include "platform/timing/sequence.h"

#include <cassert>
#include <new>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"

namespace platform {


// ---- frame pool ----

namespace {
// Frames are rounded up to 64-byte classes; classes up to 2 KiB are kept on free lists after
// use and never given back (the peak number of live sequences bounds them).
constexpr std::size_t kGrain = 64;
// 32 classes of 64 bytes reach 2048 bytes; a frame of 2049 bytes falls in class 33 and bypasses
// the pool.
constexpr std::size_t kPooledClasses = 32;

// heads[i] starts the free list of class i + 1. A free block stores the pointer to the next one in
// its own first bytes, so the lists need no extra memory.
struct FramePool {
    void* heads[kPooledClasses] = {};
    std::size_t fromHeap = 0;
};

// One pool per thread, so the lists need no lock, and fromHeap counts the calling thread's
// allocations only.
FramePool& framePool() {
    thread_local FramePool pool;
    return pool;
}

// Rounds up: 100 bytes give (100 + 63) / 64 = 2, a 128-byte block. Size 0 counts as class 1, which
// keeps the index cls - 1 valid.
std::size_t sizeClass(std::size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    FramePool& pool = framePool();
    std::size_t cls = sizeClass(size);
    if (cls <= kPooledClasses) {
        void*& head = pool.heads[cls - 1];
        if (head) {
            void* block = head;
            head = *static_cast<void**>(block);
            return block;
        }
        ++pool.fromHeap;
        // Allocates the full class size, not just size, because the block may later be reused for
        // a larger frame of the same class.
        return ::operator new(cls * kGrain);
    }
    ++pool.fromHeap;
    return ::operator new(size);
}

// size must be the one given to operator new, since it alone decides whether the block goes to a
// list, and to which.
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t cls = sizeClass(size);
    if (cls > kPooledClasses) {
        ::operator delete(p);
        return;
    }
    void*& head = framePool().heads[cls - 1];
    *static_cast<void**>(p) = head;
    head = p;
}

std::size_t sequenceFramesFromHeap() { return framePool().fromHeap; }

// The handle is null after a move or release(), so a frame is destroyed here only if it was never
// handed on.
Sequence::~Sequence() {
    if (h_) h_.destroy();
}

// ---- free functions ----

namespace {
// Absorbs float error in summed frame times (150 steps of 1/60 s must reach 2.5 s).
constexpr double kTimeSlack = 1e-5;

SequenceService& serviceOf(const Component& owner) {
    SequenceService* s = owner.gameObject().engine().get<SequenceService>();
    assert(s && "no SequenceService: the timing module is not linked into this program");
    return *s;
}

std::string describe(const Component& owner) {
    return owner.typeName() + " on '" + owner.gameObject().id + "'";
}

// An exception_ptr cannot be read directly; rethrowing it is the way to reach the message.
std::string whatOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

void startSequence(Component& owner, Sequence seq) { serviceOf(owner).start(owner, std::move(seq)); }
void invokeLater(Component& owner, const std::string& operation, float seconds) {
    serviceOf(owner).invokeLater(owner, operation, seconds);
}
// Unlike serviceOf, this accepts an engine without the service and reports 0.
int pendingFor(const Component& owner) {
    SequenceService* s = owner.gameObject().engine().get<SequenceService>();
    return s ? s->pendingFor(owner) : 0;
}

// ---- the service ----

SequenceService::SequenceService(Engine& engine) : engine_(engine) {
    entries_.reserve(256);
    running_.reserve(8);
}

SequenceService::~SequenceService() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

void SequenceService::schedule(Entry e, float seconds) {
    e.due = engine_.time().time + (seconds > 0 ? seconds : 0);  // NaN waits count as 0
    e.frame = engine_.time().frameCount;
    entries_.push_back(e);
}

// Resuming can nest, when a sequence starts another, so running_ works as a stack. The record is
// read back through back() because nested pushes may move the vector. sceneUnloading sets
// ownerGone there if the owner's scene goes meanwhile. On false the caller must destroy h.
bool SequenceService::resume(Component& owner, Sequence::Handle h) {
    running_.push_back(Running{&owner, false});
    h.resume();
    Running self = running_.back();
    running_.pop_back();
    if (self.ownerGone) return false;  // the owner no longer exists: touch nothing of it
    if (h.promise().error) {
        engine_.log().error("sequence of " + describe(owner) + " stopped: " + whatOf(h.promise().error));
        return false;
    }
    return !h.done();
}

void SequenceService::start(Component& owner, Sequence seq) {
    // Takes over the frame; otherwise seq's destructor would destroy it while the entry still
    // pointed to it.
    Sequence::Handle h = seq.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        engine_.log().warning("sequence of " + describe(owner) + " not started: the object is inactive");
        h.destroy();
        return;
    }
    if (!resume(owner, h)) {
        h.destroy();
        return;
    }
    Entry e;
    e.owner = &owner;
    e.handle = h;
    schedule(e, h.promise().wait);
}

void SequenceService::invokeLater(Component& owner, const std::string& operation, float seconds) {
    // The name is looked up now and the entry keeps the result, so an unknown name is reported at
    // the request, not when the call falls due.
    const OperationInfo* op = owner.type().operation(operation);
    if (!op) {
        engine_.log().error("delayed call: " + owner.typeName() + " has no operation '" + operation + "'");
        return;
    }
    Entry e;
    e.owner = &owner;
    e.op = op;
    schedule(e, seconds);
}

int SequenceService::pendingFor(const Component& owner) const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.live() && e.owner == &owner) ++n;
    return n;
}

int SequenceService::pending() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.live()) ++n;
    return n;
}

void SequenceService::step(Phase phase, float /*dt*/) {
    if (phase != Phase::Sequences) return;
    const double now = engine_.time().time + kTimeSlack;
    const int64_t frame = engine_.time().frameCount;
    stepping_ = true;
    // Index loop: what runs here may start sequences (entries_ grows; those wait for the next frame).
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        // The frame test holds even a wait of 0 back: begun in frame 10, it goes on in frame 11 at
        // the earliest.
        if (!e.live() || e.frame >= frame || now < e.due) continue;
        Component& owner = *e.owner;
        if (const OperationInfo* op = e.op) {
            // Cleared before the call, so the entry no longer counts as pending and e is not
            // needed afterwards, when the vector may have moved.
            e.op = nullptr;
            try {
                op->call(owner);
            } catch (const std::exception& ex) {
                engine_.log().error("delayed call " + op->name + " failed: " + ex.what());
            } catch (...) {
                engine_.log().error("delayed call " + op->name + " failed");
            }
            continue;
        }
        // Taken out while it runs, so that a scene unload inside it does not destroy it under itself.
        Sequence::Handle h = e.handle;
        e.handle = {};
        if (!owner.gameObject().activeInHierarchy() || !resume(owner, h)) {
            h.destroy();
            continue;
        }
        Entry& again = entries_[i];  // entries_ may have grown meanwhile
        again.handle = h;
        // The next wait counts from the present time, not from the old due time: due at 1.0 but
        // resumed at 1.01, a wait of 0.1 ends at 1.11.
        again.due = engine_.time().time + (h.promise().wait > 0 ? h.promise().wait : 0);
        again.frame = frame;
    }
    stepping_ = false;
    compact();
}

// Slides live entries down over finished ones, which keeps start order.
void SequenceService::compact() {
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r)
        if (entries_[r].live()) entries_[w++] = entries_[r];
    entries_.resize(w);
}

void SequenceService::sceneUnloading(Scene& scene) {
    // ownerGone and live() are tested before the owner is followed, because the pointer in a
    // finished record may refer to a destroyed component.
    for (Running& r : running_)
        if (!r.ownerGone && &r.owner->gameObject().scene() == &scene) r.ownerGone = true;
    for (Entry& e : entries_) {
        if (!e.live() || &e.owner->gameObject().scene() != &scene) continue;
        if (e.handle) e.handle.destroy();
        e.handle = {};
        e.op = nullptr;
    }
    // During a pass, removing entries would shift those that step() still has to visit by index;
    // step() compacts when it ends.
    if (!stepping_) compact();
}

}  // namespace platform
