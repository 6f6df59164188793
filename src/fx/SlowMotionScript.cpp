#include "fx/SlowMotionScript.h"

#include "platform/data/registry.h"

void SlowMotionScript::_SlowOnHit() {}

void SlowMotionScript::_slowOnDeath() {}

void SlowMotionScript::startCamZoom() {}

void SlowMotionScript::onStart() { setInstance(world(), this); }

VX_COMPONENT(SlowMotionScript) {}
