#include "platform/physics/joints.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/b2_glue.h"

namespace vx {

namespace {

// Object-local point (scale included) to the body frame of that object, and
// back. Independent of where the body is.
Vec2 toBodyLocal(const GameObject& o, Vec2 local) {
    const Transform& t = o.transform();
    Vec2 v = t.localToWorld().applyVector(local);
    float r = -t.rotation() * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y};
}

Vec2 fromBodyLocal(const GameObject& o, Vec2 bodyLocal) {
    const Transform& t = o.transform();
    float r = t.rotation() * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    Vec2 v{cs * bodyLocal.x - sn * bodyLocal.y, sn * bodyLocal.x + cs * bodyLocal.y};
    Affine2 m = t.localToWorld();
    m.tx = m.ty = 0;
    return m.inverse().apply(v);
}

// Rotational inertia about the centre of mass (Box2D reports it about the
// body origin).
float centreInertia(const b2Body* b) {
    if (b->GetType() != b2_dynamicBody) return 0;
    b2Vec2 c = b->GetLocalCenter();
    return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

// Spring of `hz` and `ratio` on the relative angle, for the pair's combined
// inertia (as b2AngularStiffness, but about the centres of mass).
void angularSpring(float hz, float ratio, const b2Body* a, const b2Body* b, float& stiffness, float& damping) {
    float ia = centreInertia(a), ib = centreInertia(b);
    float i = ia > 0 && ib > 0 ? ia * ib / (ia + ib) : std::max(ia, ib);
    float omega = 2.0f * kPi * hz;
    stiffness = i * omega * omega;
    damping = 2.0f * i * ratio * omega;
}

}  // namespace

// Builds the Box2D constraint of a joint component.
//   FixedJoint -> b2WeldJoint. Frequency 0: stiffness 0, which Box2D treats as
//     rigid. Above 0: angular stiffness and damping from the frequency and
//     damping ratio, recomputed every step from the bodies' current inertia.
//     Box2D 2.4's weld joint is springy in the angle only; the anchors are
//     held together rigidly.
//   HingeJoint -> b2RevoluteJoint with the limits in radians.
// Body A is the joint's own body, body B the connected body (or a static
// ground body at the origin), so the joint angle is B's rotation relative to
// A, minus the rest angle.
struct JointFactory {
    static b2Joint* make(Physics& p, Joint& j) {
        RigidBody* own = j.body();
        if (!own || !own->body_) return nullptr;
        RigidBody* conn = j.connectedBody_.get();
        if (!conn && j.connectedBody_.block()) return nullptr;  // its body was destroyed
        if (conn && (!conn->body_ || conn == own)) return nullptr;
        b2Body* a = own->body_;
        b2Body* b = conn ? conn->body_ : p.groundBody();

        b2Vec2 localA = toB2(toBodyLocal(own->gameObject(), j.anchor_));
        b2Vec2 worldAnchor = a->GetWorldPoint(localA);
        if (!j.measured_) {
            if (j.autoConfigureConnectedAnchor_)
                j.connectedAnchor_ = conn ? fromBodyLocal(conn->gameObject(), fromB2(b->GetLocalPoint(worldAnchor)))
                                          : fromB2(worldAnchor);
            j.referenceAngle_ = b->GetAngle() - a->GetAngle();
            j.measured_ = true;
        }
        b2Vec2 localB = conn ? toB2(toBodyLocal(conn->gameObject(), j.connectedAnchor_))
                             : b->GetLocalPoint(toB2(j.connectedAnchor_));
        // Anchors through a transform whose scale is not finite are not either.
        if (!finiteOrRefuse(j, j.refused_, 8, "Joint (its anchors in the world)", fromB2(localA), fromB2(localB)))
            return nullptr;

        // What both kinds of joint share.
        auto common = [&](auto& def) {
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = localA;
            def.localAnchorB = localB;
            def.referenceAngle = j.referenceAngle_;
            def.collideConnected = j.enableCollision_;
        };
        b2Joint* made = nullptr;
        if (auto* fixed = dynamic_cast<FixedJoint*>(&j)) {
            b2WeldJointDef def;
            common(def);
            if (fixed->frequency_ > 0)
                angularSpring(fixed->frequency_, fixed->dampingRatio_, a, b, def.stiffness, def.damping);
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
            made = p.world_->CreateJoint(&def);
        } else if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
            b2RevoluteJointDef def;
            common(def);
            def.enableLimit = hinge->useLimits_;
            def.lowerAngle = std::min(hinge->lowerAngle_, hinge->upperAngle_) * kDeg2Rad;
            def.upperAngle = std::max(hinge->lowerAngle_, hinge->upperAngle_) * kDeg2Rad;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(&j);
            made = p.world_->CreateJoint(&def);
        }
        return made;
    }

    static void updateSpring(const FixedJoint& f, b2WeldJoint* w) {
        float stiffness = 0, damping = 0;
        if (f.frequency_ > 0) angularSpring(f.frequency_, f.dampingRatio_, w->GetBodyA(), w->GetBodyB(), stiffness, damping);
        w->SetStiffness(stiffness);
        w->SetDamping(damping);
    }
};

// --- Joint -------------------------------------------------------------------

Joint::Joint() = default;

Joint::~Joint() {
    if (physics_) {
        physics_->destroyJoint(*this);
        physics_->removeJoint(*this);
    }
}

Physics& Joint::physics() const {
    if (!physics_) const_cast<Joint*>(this)->physics_ = &world().service<Physics>();
    return *physics_;
}

RigidBody* Joint::body() const { return gameObject().getComponent<RigidBody>(); }

void Joint::onEnable() {
    // Made at the start of the next step, when the bodies and the settings
    // given right after adding the component are all there.
    physics().addJoint(*this);
}

void Joint::onDisable() {
    Physics& p = physics();
    p.destroyJoint(*this);
    p.removeJoint(*this);
}

void Joint::onDestroy() {}

void Joint::settingsChanged() {
    if (!joint_) return;
    Physics& p = physics();
    p.destroyJoint(*this);
    p.jointsDirty_ = true;
}

void Joint::springChanged() {
    if (joint_) physics().springsDirty_ = true;
}

void Joint::setConnectedBody(RigidBody* body) {
    if (connectedBody_.get() == body && (body || !connectedBody_.block())) return;
    connectedBody_.reset(body);
    measured_ = false;
    settingsChanged();
    if (physics_) physics_->jointsDirty_ = true;
}

void Joint::setEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    settingsChanged();
}

void Joint::setAnchor(Vec2 a) {
    if (!finiteOrRefuse(*this, refused_, 1, "Joint anchors", a)) return;
    anchor_ = a;
    measured_ = false;
    settingsChanged();
}

void Joint::setConnectedAnchor(Vec2 a) {
    if (!finiteOrRefuse(*this, refused_, 1, "Joint anchors", a)) return;
    connectedAnchor_ = a;
    settingsChanged();
}

Vec2 Joint::reactionForce() const {
    if (!joint_ || !physics_) return {};
    return fromB2(joint_->GetReactionForce(1.0f / physics_->lastDt_));
}

float Joint::reactionTorque() const {
    if (!joint_ || !physics_) return 0;
    return joint_->GetReactionTorque(1.0f / physics_->lastDt_);
}

void FixedJoint::setFrequency(float hz) {
    if (!finiteOrRefuse(*this, refused_, 2, "FixedJoint spring", hz)) return;
    frequency_ = std::max(0.0f, hz);
    springChanged();
}

void FixedJoint::setDampingRatio(float ratio) {
    if (!finiteOrRefuse(*this, refused_, 2, "FixedJoint spring", ratio)) return;
    dampingRatio_ = std::max(0.0f, ratio);
    springChanged();
}

void HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    if (constraint()) static_cast<b2RevoluteJoint*>(constraint())->EnableLimit(on);
}

void HingeJoint::setLimits(float lowerDeg, float upperDeg) {
    if (!finiteOrRefuse(*this, refused_, 4, "HingeJoint limits", lowerDeg, upperDeg)) return;
    lowerAngle_ = lowerDeg;
    upperAngle_ = upperDeg;
    if (constraint())
        static_cast<b2RevoluteJoint*>(constraint())->SetLimits(std::min(lowerDeg, upperDeg) * kDeg2Rad,
                                                         std::max(lowerDeg, upperDeg) * kDeg2Rad);
}

float HingeJoint::jointAngle() const {
    return constraint() ? static_cast<b2RevoluteJoint*>(constraint())->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint::jointSpeed() const {
    return constraint() ? static_cast<b2RevoluteJoint*>(constraint())->GetJointSpeed() * kRad2Deg : 0.0f;
}

// --- The physics service's side ----------------------------------------------

void Physics::createJoint(Joint& j) {
    if (j.joint_ || j.broken_) return;
    if (!j.warned_ && !j.body()) {
        j.warned_ = true;
        log::warning("joint on \"" + j.gameObject().name() + "\" has no rigid body on its object; it stays inactive");
    }
    j.joint_ = JointFactory::make(*this, j);
}

void Physics::destroyJoint(Joint& j) {
    if (!j.joint_) return;
    b2Joint* bj = j.joint_;
    j.joint_ = nullptr;
    world_->DestroyJoint(bj);
}

void Physics::createPendingJoints() {
    jointsDirty_ = false;
    for (std::size_t i = 0; i < joints_.size(); ++i) createJoint(*joints_[i]);
}

// Spring stiffness follows the bodies' inertia; recomputed when a mass or
// spring setting changed.
void Physics::updateSprings() {
    if (!springsDirty_) return;
    springsDirty_ = false;
    for (Joint* j : joints_)
        if (j->joint_ && j->joint_->GetType() == e_weldJoint)
            JointFactory::updateSpring(static_cast<const FixedJoint&>(*j), static_cast<b2WeldJoint*>(j->joint_));
}

// A joint whose reaction force in the step exceeded its break force leaves
// the world now; its object's components hear of it, and the component is
// destroyed at the end of the frame.
void Physics::checkJointBreaks(float dt) {
    breaking_.clear();
    const float invDt = 1.0f / dt;
    for (Joint* j : joints_)
        if (j->joint_ && std::isfinite(j->breakForce_) && j->joint_->GetReactionForce(invDt).Length() > j->breakForce_)
            breaking_.emplace_back(j);
    for (auto& ref : breaking_) {
        Joint* j = ref.get();
        if (!j || !j->joint_) continue;
        float force = j->joint_->GetReactionForce(invDt).Length();
        destroyJoint(*j);
        j->broken_ = true;
        Ref<GameObject> owner(&j->gameObject());
        for (std::size_t i = 0; owner && i < owner->components().size(); ++i) {
            Component* c = owner->components()[i].get();
            if (c->isActiveAndEnabled()) c->onJointBreak(force);
        }
        if (ref) world().destroy(j);
    }
    breaking_.clear();
}

}  // namespace vx
