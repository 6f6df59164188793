#include "fx/CameraScript.h"

#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

void CameraScript::_RemoveTarger(int) {}

void CameraScript::slowCam() {}

void CameraScript::onStart() {
    claimInstance(world(), this);
    if (vx::GameObject* p = world().findWithTag(names::tag::Player)) player = p->findChild(names::child::FollowPoint);
}

VX_COMPONENT(CameraScript) {}
