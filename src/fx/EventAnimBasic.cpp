/*
 * Lets an animation's end switch off either the component's own object or its parent; both parent
 * variants go through one helper that tolerates a missing parent.
 */
#include "fx/EventAnimBasic.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"

namespace {
void deactivateParent(vx::Component& c) {
    if (vx::GameObject* p = c.gameObject().parentObject()) p->setActive(false);
}
}  // namespace

void EventAnimBasic::disableGo() { gameObject().setActive(false); }
void EventAnimBasic::disableGoParent() { deactivateParent(*this); }
void AutoDisableObject::disableGameObjectParent() { deactivateParent(*this); }

VX_COMPONENT(EventAnimBasic) {}
VX_COMPONENT(AutoDisableObject) {}
