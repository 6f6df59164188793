// The object whose component callback (create, enable, start, the per-step
// updates) is running on this thread, for code that wants to know who called
// it: the loader continues a template chain from it (data/loader.h). Only an
// address to compare: the callback may have destroyed the object.
#pragma once

namespace vx {

class GameObject;

const GameObject* runningObject();

// Sets the running object for the length of one callback (callbacks nest).
class RunningScope {
public:
    explicit RunningScope(const GameObject* object);
    ~RunningScope();
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    const GameObject* saved_;
};

}  // namespace vx
