/*
 * Collision callbacks note what touches the platform, and onFixedUpdate carries it by the
 * platform's own displacement, then empties both lists. Something stays carried only while its
 * contact keeps being reported between steps. Both lists hold references that are resolved again
 * at use, so an entry that no longer resolves is passed over.
 */
#include "weapons/MovingPlatform.h"

#include <algorithm>

#include "fighter/MovementScript.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using vx::Vec2;

void MovingPlatform::onStart() {
    body = gameObject().getComponent<vx::RigidBody>();
    if (const vx::RigidBody* rb = body.get()) last = rb->position();
    for (vx::Collider* c : gameObject().getComponents<vx::Collider>()) c->setFriction(0);
}

void MovingPlatform::touched(const vx::Collision& collision) {
    vx::RigidBody* other = collision.rigidbody;
    if (!other || other->bodyType() != vx::BodyType::Dynamic) return;
    if (MovementScript* m = other->gameObject().getComponentInParent<MovementScript>()) {
        // Several limbs of one fighter can touch within a step; a second entry would shift all its
        // bodies twice.
        if (std::none_of(fighters.begin(), fighters.end(), [&](const auto& f) { return f.get() == m; }))
            fighters.emplace_back(m);
        return;
    }
    if (std::none_of(loose.begin(), loose.end(), [&](const auto& b) { return b.get() == other; }))
        loose.emplace_back(other);
}

void MovingPlatform::onCollisionEnter(const vx::Collision& collision) { touched(collision); }

void MovingPlatform::onCollisionStay(const vx::Collision& collision) { touched(collision); }

void MovingPlatform::onFixedUpdate() {
    const vx::RigidBody* rb = body.get();
    if (!rb) return;
    const Vec2 now = rb->position();
    const Vec2 delta = now - last;
    // Stored even when nothing is carried, so a later rider gets just one step's travel: from 3.0
    // to 3.1 it moves 0.1.
    last = now;
    auto shift = [&](vx::RigidBody& b) { b.setPosition(b.position() + delta); };
    if (delta.x != 0 || delta.y != 0) {
        for (auto& f : fighters)
            if (MovementScript* m = f.get())
                for (auto& r : m->rigi2dAll)
                    if (vx::RigidBody* b = r.get()) shift(*b);
        for (auto& l : loose)
            if (vx::RigidBody* b = l.get()) shift(*b);
    }
    fighters.clear();
    loose.clear();
}

VX_COMPONENT(MovingPlatform) {}
