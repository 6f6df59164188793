/*
 * Passes burst requests to its pool and ignores the result, so a burst is dropped when every entry
 * is busy.
 */
#include "fx/HiAManScript.h"

#include "platform/data/registry.h"

void HiAManScript::play(vx::Vec3 pos, vx::Color tint) {
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos, tint);
}

void HiAManScript::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HiAManScript) { t.field("ob", &HiAManScript::ob); }
