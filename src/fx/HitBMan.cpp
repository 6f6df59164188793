/*
 * Hands a death position to the effect pool, looking `ob` up afresh on each request.
 */
#include "fx/HitBMan.h"

#include "platform/data/registry.h"

void HitBMan::play(vx::Vec3 pos) {
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos);
}

void HitBMan::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HitBMan) { t.field("ob", &HitBMan::ob); }
