/*
 * Drives coroutines from the frame loop. Each started task has one TaskState, whose root is the
 * coroutine handed to start() and whose leaf is the innermost one, the one to resume. A wait
 * writes its condition into that state, and the two frame passes test it and resume the leaf.
 * Nested tasks hand control to and from their parent directly, without a pass in between. Finished
 * entries are erased only while depth_ is 0, because the passes and resume() hold references into
 * the list.
 */
#include "platform/tasks/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vx {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // The parent becomes the leaf again and runs on at once, in the same frame in which its
        // child ended.
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    // With no parent this is the root: control returns to resume(), which finds the root done and
    // destroys it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
    child.promise().parent = parent;
    // The child shares its parent's state, so a wait at any nesting depth is recorded on the one
    // entry the passes look at.
    child.promise().state = parent.promise().state;
    if (child.promise().state) child.promise().state->leaf = child;
    return child;
}

void WaitAwaiter::await_suspend(Task::Handle h) {
    TaskState* s = h.promise().state;
    if (!s) return;  // a task awaited outside any scheduler never resumes
    World& w = *s->world;
    s->leaf = h;
    s->wait = kind;
    s->predicate = std::move(predicate);
    // The passes compare these stamps with the current frame and phase, so a wait cannot end in
    // the phase that entered it.
    s->enteredFrame = w.time().frameCount();
    s->enteredPhase = w.scheduler().phase_;
    switch (kind) {
        // Stored as an absolute time: waiting 0.5 s at time 10 is due once time() reaches 10.5.
        case WaitKind::ScaledTime: s->until = w.time().time() + seconds; break;
        case WaitKind::RealTime: s->until = w.time().realtimeSinceStartup() + seconds; break;
        default: s->until = 0; break;
    }
}

Scheduler::~Scheduler() { stopAll(); }

std::uint64_t Scheduler::start(Component& owner, Task&& task) {
    Task::Handle h = task.release();
    // An empty task gets id 0, which is not handed out otherwise because nextId_ starts at 1.
    if (!h) return 0;
    auto state = std::make_unique<TaskState>();
    state->id = nextId_++;
    state->owner = &owner;
    state->ownerRef.reset(&owner);
    state->root = state->leaf = h;
    state->world = &world_;
    h.promise().state = state.get();
    TaskState& s = *state;
    // Copied now, since a task that ends before its first wait is freed by removeFinished() below.
    std::uint64_t id = s.id;
    tasks_.push_back(std::move(state));
    resume(s);
    removeFinished();
    return id;
}

void Scheduler::resume(TaskState& s) {
    if (!s.root || s.cancelled) return;
    // Cleared before resuming, because the coroutine may record its next wait during the call.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.running = true;
    ++depth_;
    s.leaf.resume();
    --depth_;
    s.running = false;
    if (s.root.done()) {
        // An exception in a nested task is rethrown in its parent by Awaiter::await_resume, so
        // only one that the root let escape is logged here.
        if (s.root.promise().error) {
            try {
                std::rethrow_exception(s.root.promise().error);
            } catch (const std::exception& e) {
                log::error(std::string("a task ended with an exception: ") + e.what());
            } catch (...) {
                log::error("a task ended with an unknown exception");
            }
        }
        s.cancelled = true;
    }
    if (s.cancelled) {
        s.root.destroy();
        s.root = s.leaf = {};
    }
}

void Scheduler::stop(std::uint64_t id) {
    cancelWhere([id](const TaskState& s) { return s.id == id; });
}

void Scheduler::stopOwnedBy(const Component* owner) {
    cancelWhere([owner](const TaskState& s) { return s.owner == owner; });
}

void Scheduler::cancelWhere(const std::function<bool(const TaskState&)>& match) {
    // A running task is only marked; it is destroyed when it next suspends.
    for (auto& s : tasks_)
        if (s->root && match(*s)) {
            s->cancelled = true;
            if (!s->running) {
                s->root.destroy();
                s->root = s->leaf = {};
            }
        }
    removeFinished();
}

void Scheduler::stopAll() {
    for (auto& s : tasks_)
        if (s->root && !s->running) {
            s->root.destroy();
            s->root = s->leaf = {};
        }
    removeFinished();
}

void Scheduler::removeFinished() {
    // Erasing during a pass would shift the indices, and inside resume() it could free the state
    // in use; the outermost caller cleans up instead.
    if (depth_ > 0) return;
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& s) { return !s->root; }),
                 tasks_.end());
}

void Scheduler::resumeFrameWaits() {
    phase_ = 4;
    const std::uint64_t frame = world_.time().frameCount();
    const double now = world_.time().time();
    const double real = world_.time().realtimeSinceStartup();
    // Tasks started during the pass are appended beyond n and left for a later frame. Growing the
    // vector moves only the pointers, so `s` below stays valid.
    const std::size_t n = tasks_.size();
    ++depth_;
    for (std::size_t i = 0; i < n; ++i) {
        TaskState& s = *tasks_[i];
        // A wait entered in frame 10 is first tested in frame 11, even one of zero seconds.
        if (!s.root || s.running || s.enteredFrame >= frame) continue;
        bool due = false;
        switch (s.wait) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::ScaledTime: due = now >= s.until; break;
            case WaitKind::RealTime: due = real >= s.until; break;
            case WaitKind::Predicate: due = !s.predicate || s.predicate(); break;
            default: break;
        }
        if (due) resume(s);
    }
    --depth_;
    removeFinished();
    phase_ = 0;
}

void Scheduler::resumeEndOfFrame() {
    phase_ = 7;
    const std::uint64_t frame = world_.time().frameCount();
    const std::size_t n = tasks_.size();
    ++depth_;
    for (std::size_t i = 0; i < n; ++i) {
        TaskState& s = *tasks_[i];
        if (!s.root || s.running || s.wait != WaitKind::EndOfFrame) continue;
        // A loop on endOfFrame() thus runs once a frame, while a wait entered earlier in this
        // frame still ends in this pass.
        if (s.enteredFrame == frame && s.enteredPhase == 7) continue;
        resume(s);
    }
    --depth_;
    removeFinished();
    phase_ = 0;
}

std::size_t Scheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& s) { return s->root && !s->cancelled; }));
}

}  // namespace vx
