/*
 * Wraps one Box2D body and keeps a copy of its settings, so that they survive while no body
 * exists. Enabling builds the body from that copy and lets the colliders below attach; disabling
 * saves the velocities, destroys the body and hands the colliders on. Setters store the value
 * first and then pass it to the live body if there is one, while getters prefer the live body.
 * Changes that make Box2D recompute mass have to be followed by applyMassData. Angles are degrees
 * in the public calls and radians inside.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/b2_glue.h"

namespace vx {

namespace {

// The enums are numbered differently, so a plain cast would be wrong: Dynamic is 0 here, while 0
// is the static body in Box2D. A value outside the enum becomes dynamic.
b2BodyType b2Type(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

}  // namespace

RigidBody::RigidBody() = default;

// A null physics_ means the service was never used, so there is nothing to undo. Otherwise the
// service is told to forget this address before it becomes invalid.
RigidBody::~RigidBody() {
    if (!physics_) return;
    if (body_) destroyBody();
    physics_->forget(this);
}

// Looks the service up on first use and caches it, hence the const_cast. createBody calls this, so
// code that runs only with a body may use physics_ directly.
Physics& RigidBody::physics() const {
    if (!physics_) const_cast<RigidBody*>(this)->physics_ = &world().service<Physics>();
    return *physics_;
}

// --- Lifecycle ---------------------------------------------------------------

void RigidBody::onEnable() {
    Physics& p = physics();
    // Counts the ancestors: 0 for a root object, 2 for a grandchild.
    depth_ = 0;
    for (GameObject* o = gameObject().parentObject(); o; o = o->parentObject()) ++depth_;
    p.addBody(*this);
    createBody();
    // Colliders at and below now belong to this body (down to the next body).
    p.reattachBelow(gameObject());
    // Joints may have been waiting for this body, so the next step has to look at them again.
    p.jointsDirty_ = true;
}

// The velocities must be read before the body is destroyed. createBody feeds them back, so a body
// that is disabled and enabled again continues at its old speed.
void RigidBody::onDisable() {
    Physics& p = physics();
    if (body_) {
        velocity_ = fromB2(body_->GetLinearVelocity());
        angularVelocity_ = body_->GetAngularVelocity();
    }
    destroyBody();
    p.removeBody(*this);
    // Colliders fall back to a body above (when this one is going away) or
    // wait for this one to come back.
    p.reattachBelow(gameObject());
}

void RigidBody::createBody() {
    const Transform& t = gameObject().transform();
    const Vec2 position = t.position().xy();
    const float angle = t.rotation() * kDeg2Rad;
    // Box2D cannot place a body at a pose that is not finite: it stays out
    // of the world.
    if (!finiteOrRefuse(*this, refused_, kTransform, "RigidBody (its transform)", position, angle)) return;
    b2BodyDef def;
    def.type = b2Type(bodyType_);
    def.position = vx::toB2(position);
    def.angle = angle;
    def.linearVelocity = vx::toB2(velocity_);
    def.angularVelocity = angularVelocity_;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.bullet = continuous_;
    def.fixedRotation = freezeRotation_;
    def.gravityScale = gravityScale_;
    // Lets code that is handed a Box2D body find its RigidBody again.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = physics().world_->CreateBody(&def);
    applyMassData();
}

// Box2D takes the body's joints and fixtures with it (the destruction
// listener clears their pointers) and ends its contacts.
void RigidBody::destroyBody() {
    if (!body_) return;
    b2Body* b = body_;
    // Cleared before the call below, because DestroyBody calls back into the listeners, and code
    // reached from there must not find a body that is half destroyed.
    body_ = nullptr;
    physics_->world_->DestroyBody(b);
}

// Mass data: the mass is ours (default 1), the centre of mass comes from the
// colliders' areas, and the inertia is the colliders' area inertia scaled to
// the mass unless set. Box2D recomputes mass data from densities whenever
// fixtures or the type change; this puts ours back.
void RigidBody::applyMassData() {
    if (!body_ || bodyType_ != BodyType::Dynamic) return;
    physics_->springsDirty_ = true;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // Only tells whether any fixture contributes mass; the scaling below uses md.mass.
    float area = 0;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() <= 0) continue;
        b2MassData fm;
        f->GetMassData(&fm);
        area += fm.mass;
    }
    const float m = std::max(mass_, 1e-4f);
    float centreInertia;
    b2Vec2 centre(0, 0);
    if (area > 0) {
        centre = md.center;
        // Box2D gives inertia about the body's origin; this moves it to the centre of mass. A 1 by
        // 1 box of density 1 at (2, 0) has 1/6 + 4 about the origin, so 1/6 remains. With a mass
        // of 3 it scales to 0.5.
        float areaInertia = md.I - md.mass * b2Dot(md.center, md.center);
        centreInertia = areaInertia * (m / md.mass);
    } else {
        centreInertia = m / 6.0f;  // a unit square of that mass
    }
    if (inertiaSetting_ > 0) centreInertia = inertiaSetting_;
    md.mass = m;
    md.center = centre;
    // SetMassData expects inertia about the origin again, so the shift is added back with the new
    // mass: 0.5 + 3 x 4 = 12.5 in the example above.
    md.I = centreInertia + m * b2Dot(centre, centre);
    body_->SetMassData(&md);
}

// --- Settings ----------------------------------------------------------------

void RigidBody::setBodyType(BodyType type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (body_) {
        // Switching to static also makes Box2D zero the velocities, so a body switched back to
        // dynamic starts from rest.
        body_->SetType(b2Type(type));
        applyMassData();
    }
}

void RigidBody::setGravityScale(float scale) {
    if (!finiteOrRefuse(*this, refused_, kSetting, "RigidBody settings", scale)) return;
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        // The solver skips sleeping bodies, so without this a resting body would not react to the
        // new scale.
        body_->SetAwake(true);
    }
}

void RigidBody::setMass(float mass) {
    if (!finiteOrRefuse(*this, refused_, kSetting, "RigidBody settings", mass)) return;
    // Box2D would turn a mass of zero or less into 1, so a tiny positive mass is used instead.
    mass_ = std::max(mass, 1e-4f);
    applyMassData();
}

// Reverses the shift made in applyMassData to give the inertia about the centre of mass. Without a
// dynamic body it returns the setting, where 0 means derived from the colliders.
float RigidBody::inertia() const {
    if (body_ && bodyType_ == BodyType::Dynamic) {
        b2Vec2 c = body_->GetLocalCenter();
        return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
    }
    return inertiaSetting_;
}

void RigidBody::setInertia(float inertia) {
    if (!finiteOrRefuse(*this, refused_, kSetting, "RigidBody settings", inertia)) return;
    inertiaSetting_ = inertia > 0 ? inertia : 0;
    applyMassData();
}

void RigidBody::setLinearDrag(float drag) {
    if (!finiteOrRefuse(*this, refused_, kSetting, "RigidBody settings", drag)) return;
    // Negative damping would speed the body up. Box2D divides the velocity by 1 + dt x drag in a
    // step, so a drag of 2 at 0.02 s leaves about 96 %.
    linearDrag_ = std::max(0.0f, drag);
    if (body_) body_->SetLinearDamping(linearDrag_);
}

void RigidBody::setAngularDrag(float drag) {
    if (!finiteOrRefuse(*this, refused_, kSetting, "RigidBody settings", drag)) return;
    angularDrag_ = std::max(0.0f, drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

// Box2D's "bullet" flag: continuous collision against moving bodies too.
void RigidBody::setContinuous(bool on) {
    continuous_ = on;
    if (body_) body_->SetBullet(on);
}

void RigidBody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (body_) {
        body_->SetFixedRotation(on);
        // SetFixedRotation recomputes the mass from the densities, so our mass has to be put back.
        applyMassData();
    }
}

// --- Pose and velocity -------------------------------------------------------

Vec2 RigidBody::position() const {
    return body_ ? fromB2(body_->GetPosition()) : gameObject().transform().position().xy();
}

float RigidBody::rotation() const {
    // Box2D does not wrap its angle, so a body that has turned twice can report 720.
    return body_ ? body_->GetAngle() * kRad2Deg : gameObject().transform().rotation();
}

Vec2 RigidBody::worldCenterOfMass() const {
    return body_ ? fromB2(body_->GetWorldCenter()) : position();
}

void RigidBody::setPosition(Vec2 p) {
    if (!finiteOrRefuse(*this, refused_, kPose, "RigidBody::setPosition/setRotation", p)) return;
    if (!body_) {
        Vec3 old = gameObject().transform().position();
        // Keeps z, which the 2D simulation knows nothing about.
        gameObject().transform().setPosition({p.x, p.y, old.z});
        return;
    }
    body_->SetTransform(vx::toB2(p), body_->GetAngle());
    // A sleeping body moved into the air would otherwise hang there.
    if (bodyType_ != BodyType::Static) body_->SetAwake(true);
    gameObject().transform().setPoseFromPhysics(p, wrapAngle(body_->GetAngle() * kRad2Deg));
}

void RigidBody::setRotation(float deg) {
    if (!finiteOrRefuse(*this, refused_, kPose, "RigidBody::setPosition/setRotation", deg)) return;
    if (!body_) {
        gameObject().transform().setRotation(deg);
        return;
    }
    // Turns about the body's origin, not its centre of mass. The body keeps the angle as given,
    // say 450, while the transform gets the wrapped one.
    body_->SetTransform(body_->GetPosition(), deg * kDeg2Rad);
    if (bodyType_ != BodyType::Static) body_->SetAwake(true);
    gameObject().transform().setPoseFromPhysics(fromB2(body_->GetPosition()), wrapAngle(deg));
}

Vec2 RigidBody::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec2 v) {
    if (!finiteOrRefuse(*this, refused_, kVelocity, "RigidBody::setVelocity/setAngularVelocity", v)) return;
    // The stored copy is not updated as the body moves; onDisable refreshes it from the
    // simulation.
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(vx::toB2(v));  // wakes the body unless v is zero
}

float RigidBody::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * kRad2Deg;
}

void RigidBody::setAngularVelocity(float degPerSecond) {
    if (!finiteOrRefuse(*this, refused_, kVelocity, "RigidBody::setVelocity/setAngularVelocity", degPerSecond)) return;
    angularVelocity_ = degPerSecond * kDeg2Rad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

Vec2 RigidBody::pointVelocity(Vec2 worldPoint) const {
    if (!body_) return velocity_;
    // Adds the spin to the linear velocity: at 2 rad/s, a point 3 units right of the centre of
    // mass moves up 6 units per second faster than the centre.
    return fromB2(body_->GetLinearVelocityFromWorldPoint(vx::toB2(worldPoint)));
}

// --- Forces ------------------------------------------------------------------
// Force: Box2D accumulates it for the next step and clears it after, so the
// step adds F / m x dt to the velocity. Impulse: applied to the velocity now.

void RigidBody::addForce(Vec2 force, ForceMode mode) {
    // Without a body the force is dropped, not kept for later. Box2D also ignores forces on bodies
    // that are not dynamic.
    if (!body_ || !finiteOrRefuse(*this, refused_, kForce, "RigidBody forces", force)) return;
    if (mode == ForceMode::Force) body_->ApplyForceToCenter(vx::toB2(force), true);
    else body_->ApplyLinearImpulseToCenter(vx::toB2(force), true);
}

void RigidBody::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (!body_ || !finiteOrRefuse(*this, refused_, kForce, "RigidBody forces", force, worldPoint)) return;
    // A force away from the centre of mass also turns the body: (0, 5) applied 2 units to its
    // right adds a torque of 10.
    if (mode == ForceMode::Force) body_->ApplyForce(vx::toB2(force), vx::toB2(worldPoint), true);
    else body_->ApplyLinearImpulse(vx::toB2(force), vx::toB2(worldPoint), true);
}

void RigidBody::addTorque(float torque, ForceMode mode) {
    if (!body_ || !finiteOrRefuse(*this, refused_, kForce, "RigidBody forces", torque)) return;
    if (mode == ForceMode::Force) body_->ApplyTorque(torque, true);
    else body_->ApplyAngularImpulse(torque, true);
}

void RigidBody::addRelativeForce(Vec2 localForce, ForceMode mode) {
    if (!body_ || !finiteOrRefuse(*this, refused_, kForce, "RigidBody forces", localForce)) return;
    // Only the direction is rotated: on a body turned by 90 degrees, (1, 0) becomes (0, 1).
    addForce(fromB2(body_->GetWorldVector(vx::toB2(localForce))), mode);
}

void RigidBody::moveRotation(float deg) {
    if (!body_ || !finiteOrRefuse(*this, refused_, kMove, "RigidBody::movePosition/moveRotation", deg)) return;
    // Queues the body once, however many moves are requested before the step, and a later target
    // replaces an earlier one. Whoever consumes the queue must clear both flags, or the body would
    // not be queued again.
    if (!hasMovePosition_ && !hasMoveRotation_) physics().moved_.emplace_back(this);
    hasMoveRotation_ = true;
    moveRotationTarget_ = deg * kDeg2Rad;
}

void RigidBody::movePosition(Vec2 p) {
    if (!body_ || !finiteOrRefuse(*this, refused_, kMove, "RigidBody::movePosition/moveRotation", p)) return;
    if (!hasMovePosition_ && !hasMoveRotation_) physics().moved_.emplace_back(this);
    hasMovePosition_ = true;
    movePositionTarget_ = p;
}

// --- Sleep -------------------------------------------------------------------

bool RigidBody::isSleeping() const { return body_ && !body_->IsAwake(); }

void RigidBody::wakeUp() {
    if (body_) body_->SetAwake(true);
}

void RigidBody::sleep() {
    // Box2D also zeroes the velocities and pending forces here, so waking the body later does not
    // resume its motion.
    if (body_) body_->SetAwake(false);
}

}  // namespace vx
