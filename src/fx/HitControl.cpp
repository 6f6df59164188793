/*
 * Frees a finished particle effect by polling its system each frame and deactivating the object.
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
    // A missing system counts as finished; otherwise the entry would stay active and busy.
    if (!p || p->isStopped()) gameObject().setActive(false);
}

void HitControl::onDisable() {
    if (vx::ParticleSystem* p = pars.get()) p->clear();
}

VX_COMPONENT(HitControl) { t.field("pars", &HitControl::pars); }
