#include "weapons/KnockCrate.h"

#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/rigidbody.h"

void KnockCrate::onStart() {
    body = gameObject().getComponent<vx::RigidBody>();
    dangerous = false;
    gameObject().setTag(restTag);
}

// Before each step: the contacts that begin in the step are classified by the
// tag set here, from the speed the crate has as it flies into them.
void KnockCrate::onFixedUpdate() {
    const vx::RigidBody* rb = body.get();
    if (!rb) return;
    const bool fast = rb->velocity().length() >= hurtSpeed;
    if (fast == dangerous) return;
    dangerous = fast;
    gameObject().setTag(fast ? std::string(names::tag::Spikes) : restTag);
}

VX_COMPONENT(KnockCrate) {
    t.field("hurtSpeed", &KnockCrate::hurtSpeed);
    t.field("restTag", &KnockCrate::restTag);
}
