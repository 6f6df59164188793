/*
 * Forwards a contact position to its effect pool; unlike the creation-time managers, it registers
 * in `onStart`.
 */
#include "fx/HitCircleManager.h"

#include "platform/data/registry.h"

void HitCircleManager::playHit(vx::Vec3 pos) {
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos);
}

void HitCircleManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(HitCircleManager) { t.field("ob", &HitCircleManager::ob); }
