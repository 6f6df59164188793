/*
 * Caches the object's own rigid body at start and pushes it on each matching collision.
 */
#include "fighter/BodyScript.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void BodyScript::onStart() { rg2d = gameObject().getComponent<vx::RigidBody>(); }

void BodyScript::onCollisionEnter(const vx::Collision& collision) {
    // The object touched is the other collider's body's object when it has one.
    vx::GameObject* other = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    // The direction starts at the first contact, so a collision without contacts is skipped.
    if (!other || collision.contacts.empty() || other->tag() != nameTag) return;
    vx::RigidBody* rb = rg2d.get();
    if (!rb) return;
    const vx::Vec2 x = collision.contacts[0].point;
    const vx::Vec2 q = other->transform().position().xy();
    // Normalizing removes the distance: with power 50 the push is 50 whether the other object's
    // position is 0.1 or 2 away.
    rb->addForce((q - x).normalized() * power * 1, vx::ForceMode::Force);
}

VX_COMPONENT(BodyScript) {
    t.field("nameTag", &BodyScript::nameTag);
    t.field("power", &BodyScript::power);
}
