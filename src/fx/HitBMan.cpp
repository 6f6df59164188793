#include "fx/HitBMan.h"

#include "platform/data/registry.h"

void HitBMan::play(vx::Vec3) {}

void HitBMan::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HitBMan) {}
