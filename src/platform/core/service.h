// Services: the runtime's subsystems (physics, input, rendering, audio, ...)
// that hang on a world and take part in its frame. Each hook is one phase of
// the frame, as World::frame documents.
#pragma once

namespace vx {

class World;
class GameObject;

class Service {
public:
    explicit Service(World& world) : world_(world) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    World& world() const { return world_; }

    // Phase 1: sample input.
    virtual void beginFrame() {}
    // Phase 2: after the fixed hooks of one fixed step (physics steps here).
    virtual void fixedStep(float /*dt*/) {}
    // Phase 6: draw.
    virtual void render() {}
    // Phase 7, after end-of-frame tasks and destructions.
    virtual void endFrame() {}
    // A transform at or above `object` was written (not by physics).
    virtual void transformWritten(GameObject& /*object*/) {}
    // `object`'s layer changed.
    virtual void layerChanged(GameObject& /*object*/) {}

private:
    World& world_;
};

}  // namespace vx
