#include "fx/HitBMan.h"

#include "platform/data/registry.h"

void HitBMan::play(vx::Vec3) {}

void HitBMan::onCreate() { Instance = this; }

VX_COMPONENT(HitBMan) {}
