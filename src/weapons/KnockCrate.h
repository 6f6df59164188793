// A loose crate that fighters can knock about and that hurts whoever it hits
// hard. It is a plain dynamic body; while it travels at `hurtSpeed` or more it
// bears the hazard tag "SPIKES", so a body part it strikes takes the hazard's
// hit (knock-back, flash, damage, hit text with the crate's TypeAttack) through
// the fighters' own hit handling. Slower, it bears `restTag` and is only
// pushed around: punching, kicking or leaning on it does no harm.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class RigidBody;
}

class KnockCrate : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // Speed (world units per second) from which a hit hurts.
    float hurtSpeed = 9;
    std::string restTag = "Crate";

    // --- State -------------------------------------------------------------
    vx::Ref<vx::RigidBody> body;
    // It is moving fast enough to hurt (its tag is the hazard's).
    bool dangerous = false;

    void onStart() override;
    void onFixedUpdate() override;
};
