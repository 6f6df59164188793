// Scene-file names and fields of the physics components.
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"

namespace vx {

// These tables tie the spelling used in scene files to the enumerators' numbers, so a change to
// either enum has to be matched here; otherwise a name in an existing file would select a
// different value.
VX_ENUM(BodyType, {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
VX_ENUM(ForceMode, {{"Force", 0}, {"Impulse", 1}});

// The collider and joint templates each hold the fields common to their kind, so a field added
// there reaches each component block below that calls the template.
struct PhysicsRegistration {
    static void rigidBody(TypeBuilder<RigidBody>& t) {
        // Values pass through the setters, so loaded data meets the same rules as a call at run
        // time: a mass of 0 is stored as 0.0001, a drag of -1 as 0. A setter that runs before the
        // body exists only stores its value, which createBody picks up later.
        t.property("bodyType", &RigidBody::bodyType, &RigidBody::setBodyType);
        t.property("mass", &RigidBody::mass, &RigidBody::setMass);
        // 0: derived from the colliders.
        t.property("inertia", &RigidBody::inertiaSetting, &RigidBody::setInertia);
        t.property("gravityScale", &RigidBody::gravityScale, &RigidBody::setGravityScale);
        t.property("linearDrag", &RigidBody::linearDrag, &RigidBody::setLinearDrag);
        t.property("angularDrag", &RigidBody::angularDrag, &RigidBody::setAngularDrag);
        t.property("continuous", &RigidBody::continuous, &RigidBody::setContinuous);
        t.property("freezeRotation", &RigidBody::freezeRotation, &RigidBody::setFreezeRotation);
    }
    template <class C>
    static void collider(TypeBuilder<C>& t) {
        t.property("isTrigger", &C::isTrigger, &C::setTrigger);
        t.property("offset", &C::offset, &C::setOffset);
        t.property("friction", &C::friction, &C::setFriction);
        t.property("bounciness", &C::bounciness, &C::setBounciness);
    }
    template <class J>
    static void joint(TypeBuilder<J>& t) {
        // A reference: read straight into the member so the loader can fill
        // it in once the whole file is built.
        t.field("connectedBody", static_cast<Ref<RigidBody> J::*>(&J::connectedBody_));
        t.property("enableCollision", &J::enableCollision, &J::setEnableCollision);
        // null: never breaks (the default); a number cannot say infinity.
        t.property("breakForce", &J::breakForceSetting, &J::setBreakForceSetting);
        t.property("anchor", &J::anchor, &J::setAnchor);
        t.property("connectedAnchor", &J::connectedAnchor, &J::setConnectedAnchor);
        t.property("autoConfigureConnectedAnchor", &J::autoConfigureConnectedAnchor,
                   &J::setAutoConfigureConnectedAnchor);
    }
};

VX_COMPONENT(RigidBody) { PhysicsRegistration::rigidBody(t); }

// A component block lists the shared fields first, then the ones that only this type has. The
// shared template is instantiated for the concrete type, so it needs the same accessor names on
// both colliders.
VX_COMPONENT(BoxCollider) {
    PhysicsRegistration::collider(t);
    t.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

VX_COMPONENT(CircleCollider) {
    PhysicsRegistration::collider(t);
    t.property("radius", &CircleCollider::radius, &CircleCollider::setRadius);
}

// Both joint types get their anchors, connected body and break force from the shared template;
// only the spring settings are particular to this one.
VX_COMPONENT(FixedJoint) {
    PhysicsRegistration::joint(t);
    t.property("frequency", &FixedJoint::frequency, &FixedJoint::setFrequency);
    t.property("dampingRatio", &FixedJoint::dampingRatio, &FixedJoint::setDampingRatio);
}

VX_COMPONENT(HingeJoint) {
    PhysicsRegistration::joint(t);
    t.property("useLimits", &HingeJoint::useLimits, &HingeJoint::setUseLimits);
    t.property("lowerAngle", &HingeJoint::lowerAngle, &HingeJoint::setLowerAngle);
    t.property("upperAngle", &HingeJoint::upperAngle, &HingeJoint::setUpperAngle);
}

}  // namespace vx
