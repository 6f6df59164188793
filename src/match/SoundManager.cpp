#include "match/SoundManager.h"

#include "platform/data/registry.h"

void SoundManager::playClipDame() {}

void SoundManager::playClip_Dead() {}

void SoundManager::onStart() { Instance = this; }

VX_COMPONENT(SoundManager) {}
