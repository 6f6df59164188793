// Sits on each particle-effect template: once the effect's particle system
// has stopped by itself, the effect object deactivates, which gives its entry
// back to its pool (CreateObjectPooling). Disabling clears what particles are
// left.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class ParticleSystem;
}

class HitControl : public vx::Component {
public:
    // The effect's particle system (found on the object or below it when not set).
    vx::Ref<vx::ParticleSystem> pars;

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;
};
