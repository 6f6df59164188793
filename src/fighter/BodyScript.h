// Gives a body a fixed push toward any object of a chosen tag that it touches.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class RigidBody;
}

class BodyScript : public vx::Component {
public:
    vx::Ref<vx::RigidBody> rg2d;
    // Tag of the objects that set off the push.
    std::string nameTag;
    // Push strength.
    float power = 0;

    void onStart() override;
    void onCollisionEnter(const vx::Collision& collision) override;
};
