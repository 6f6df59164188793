#include "fx/CameraScript.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

void CameraScript::_RemoveTarger(int) {}

void CameraScript::slowCam() {}

void CameraScript::onStart() {
    claimInstance(world(), this);
    if (vx::GameObject* p = world().findWithTag("Player")) player = p->findChild("FollowPoint");
}

VX_COMPONENT(CameraScript) {}
