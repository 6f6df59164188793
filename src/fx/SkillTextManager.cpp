#include "fx/SkillTextManager.h"

#include "platform/data/registry.h"

void SkillTextManager::playEffect(vx::Vec3, const std::string&, vx::Color) {}

void SkillTextManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(SkillTextManager) {}
