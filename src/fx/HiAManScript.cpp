#include "fx/HiAManScript.h"

#include "platform/data/registry.h"

void HiAManScript::play(vx::Vec3) {}

void HiAManScript::onCreate() { setInstance(world(), this); }

VX_COMPONENT(HiAManScript) {}
