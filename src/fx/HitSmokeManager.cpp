/*
 * Shows a smoke puff with its sound, skipping contacts close to the last accepted one.
 */
#include "fx/HitSmokeManager.h"

#include "fx/SoundManager.h"
#include "platform/data/registry.h"

void HitSmokeManager::playEffect(vx::Vec3 pos) {
    // Skipped contacts leave posLate alone: after one at x = 5, 5.8 is skipped but 6.1 passes.
    if (vx::Vec3::distance(pos, posLate) <= 1) return;
    if (CreateObjectPooling* pool = ob.get()) pool->_ChooseEffect(pos);
    if (SoundManager* s = SoundManager::Instance(world())) s->playClipHit();
    posLate = pos;
}

void HitSmokeManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(HitSmokeManager) {
    t.field("ob", &HitSmokeManager::ob);
    t.field("posLate", &HitSmokeManager::posLate);
}
