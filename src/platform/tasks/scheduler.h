// Runs the tasks of one world. Components start and stop tasks through their
// own startTask/stopTask; the world resumes them in its frame phases.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/tasks/task.h"

namespace vx {

class World;
class Component;

struct TaskState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    Task::Handle root{};
    Task::Handle leaf{};
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::uint64_t enteredFrame = 0;
    int enteredPhase = 0;
    bool running = false;
    bool cancelled = false;
    World* world = nullptr;
};

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    std::uint64_t start(Component& owner, Task&& task);
    void stop(std::uint64_t id);
    void stopOwnedBy(const Component* owner);
    // Phase 4: time, next-frame and predicate waits. Phase 7: end-of-frame waits.
    void resumeFrameWaits();
    void resumeEndOfFrame();
    std::size_t activeCount() const;
    void stopAll();

private:
    void resume(TaskState& s);
    void cancelWhere(const std::function<bool(const TaskState&)>& match);
    void finish(std::size_t index);
    void removeFinished();
    World& world_;
    std::vector<std::unique_ptr<TaskState>> tasks_;
    std::uint64_t nextId_ = 1;
    int phase_ = 0;
    int depth_ = 0;
    friend struct WaitAwaiter;
};

}  // namespace vx
