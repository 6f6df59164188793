/*
 * Claims the scene's instance slot at first activation; both sound calls return without effect.
 */
#include "match/SoundManager.h"

#include "platform/data/registry.h"

void SoundManager::playClipDame() {}

void SoundManager::playClip_Dead() {}

void SoundManager::onStart() { setInstance(world(), this); }

VX_COMPONENT(SoundManager) {}
