/*
 * Moves this object to one of two anchors each frame; the test covers the whole hierarchy, so
 * hiding a parent of the joystick switches sides too.
 */
#include "menu/ChangePos.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

void ChangePos::onCreate() { g = world().findWithTag("RightJoyStick"); }

void ChangePos::onLateUpdate() {
    vx::GameObject* joy = g.get();
    if (!joy) return;
    vx::GameObject* anchor = joy->activeInHierarchy() ? left.get() : right.get();
    if (anchor) transform().setPosition(anchor->transform().position());
}

VX_COMPONENT(ChangePos) {
    t.field("left", &ChangePos::left);
    t.field("right", &ChangePos::right);
}
