/*
 * Passes circle requests to its pool, and can be found through Instance only after its first
 * activation.
 */
#include "fx/HitCircleManager.h"

#include "platform/data/registry.h"

void HitCircleManager::playHit(vx::Vec3 pos, vx::Color tint) {
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos, tint);
}

void HitCircleManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(HitCircleManager) { t.field("ob", &HitCircleManager::ob); }
