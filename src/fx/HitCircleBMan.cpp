/*
 * Forwards a position to its effect pool; `setInstance` at creation makes it reachable through the
 * world.
 */
#include "fx/HitCircleBMan.h"

#include "platform/data/registry.h"

void HitCircleBMan::play(vx::Vec3 pos) {
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos);
}

void HitCircleBMan::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HitCircleBMan) { t.field("ob", &HitCircleBMan::ob); }
