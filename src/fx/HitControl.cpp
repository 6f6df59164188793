/*
 * Ends an effect once its particle system stops, and recolours all its systems for the next
 * showing.
 */
#include "fx/HitControl.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/render/particles.h"

void HitControl::onEnable() {
    if (!pars) pars.reset(gameObject().getComponentInChildren<vx::ParticleSystem>(true));
}

void HitControl::onUpdate() {
    vx::ParticleSystem* p = pars.get();
    // With no particle system found, the object deactivates at its first update, so it cannot hold
    // a pool entry forever.
    if (!p || p->isStopped()) gameObject().setActive(false);
}

void HitControl::onDisable() {
    if (vx::ParticleSystem* p = pars.get()) p->clear();
}

void HitControl::tint(vx::Color c) {
    // The template's colours must be saved before the first overwrite.
    if (!saved_) {
        saved_ = true;
        for (vx::ParticleSystem* p : gameObject().getComponentsInChildren<vx::ParticleSystem>(true))
            own_.push_back({vx::Ref<vx::ParticleSystem>(p), p->colorStart, p->colorEnd});
    }
    for (Own& o : own_) {
        vx::ParticleSystem* p = o.system.get();
        if (!p) continue;
        if (c.a <= 0) {
            p->colorStart = o.start;
            p->colorEnd = o.end;
        } else {
            // Alphas scale from the saved ones: 0.8 under a tint of 0.5 gives 0.4 at every
            // showing, not 0.4 and then 0.2.
            p->colorStart = {c.r, c.g, c.b, o.start.a * c.a};
            p->colorEnd = {c.r, c.g, c.b, o.end.a * c.a};
        }
    }
}

VX_COMPONENT(HitControl) { t.field("pars", &HitControl::pars); }
