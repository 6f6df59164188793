#include "match/MusicManager.h"

#include "platform/data/registry.h"

void MusicManager::playClipBG() {}

void MusicManager::onEnable() { setInstance(world(), this); }

VX_COMPONENT(MusicManager) {}
