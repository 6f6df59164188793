/*
 * Connects the match scene to the shared text pool: `onStart` fills `Gos`, and later requests draw
 * from it with the caller's colour.
 */
#include "fx/SkillTextManager.h"

#include "fx/TextPool.h"
#include "platform/data/registry.h"

void SkillTextManager::playEffect(vx::Vec3 pos, const std::string& text, vx::Color color) {
    textpool::show(Gos, pos, text, color);
}

void SkillTextManager::onStart() {
    setInstance(world(), this);
    textpool::build(*this, pref, maxNum, Gos);
}

VX_COMPONENT(SkillTextManager) {
    t.field("pref", &SkillTextManager::pref);
    t.field("maxNum", &SkillTextManager::maxNum);
}
