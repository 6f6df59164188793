// A platform that carries what stands on it. Whatever moves the platform's
// kinematic body (a PathMover beside it), every physics step the fighters that
// touched it during the last step are shifted by the distance the platform
// travelled in that step: all bodies of a fighter together, so its joints are
// not strained; a loose body (a weapon, a crate) is shifted on its own.
//
// Carrying by friction alone drags only the feet and topples the figure, and
// friction on top of the shift would carry twice: the platform's colliders are
// made frictionless at start-up.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class RigidBody;
}
class MovementScript;

class MovingPlatform : public vx::Component {
public:
    vx::Ref<vx::RigidBody> body;
    // Where the platform's body was at the last step.
    vx::Vec2 last{};
    // What touched the platform during the last step: fighters, and loose
    // bodies that belong to no fighter.
    std::vector<vx::Ref<MovementScript>> fighters;
    std::vector<vx::Ref<vx::RigidBody>> loose;

    void onStart() override;
    void onFixedUpdate() override;
    void onCollisionEnter(const vx::Collision& collision) override;
    void onCollisionStay(const vx::Collision& collision) override;

private:
    void touched(const vx::Collision& collision);
};
