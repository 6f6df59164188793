#include "fx/HitCircleBMan.h"

#include "platform/data/registry.h"

void HitCircleBMan::play(vx::Vec3) {}

void HitCircleBMan::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HitCircleBMan) {}
