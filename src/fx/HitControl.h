// Sits on each particle-effect template: once the effect's particle system
// has stopped by itself, the effect object deactivates, which gives its entry
// back to its pool (CreateObjectPooling). Disabling clears what particles are
// left.
#pragma once

#include "platform/core/component.h"
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class ParticleSystem;
}

class HitControl : public vx::Component {
public:
    // The effect's particle system (found on the object or below it when not set).
    vx::Ref<vx::ParticleSystem> pars;

    // The colours of the next showing: every particle system of the effect
    // in `c` (each keeps its own alphas); clear: the template's own colours.
    void tint(vx::Color c);

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

private:
    struct Own {
        vx::Ref<vx::ParticleSystem> system;
        vx::Color start, end;
    };
    // The template's colours, saved at the first tint.
    std::vector<Own> own_;
    bool saved_ = false;
};
