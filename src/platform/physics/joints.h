// Joints: constraints between the rigid body on the joint's object and a
// connected body (or the world when none is connected).
//
// A joint is in the world while its component is live and both bodies are;
// disabling the component (or its object) takes it out, enabling puts it back
// with the same settings. Anchors are re-measured when it comes back if
// autoConfigureConnectedAnchor is on.
//
// Anchors, spring and limit settings refuse values that are not finite
// numbers (logged once per joint and kind of setting).
//
// Breaking: after every physics step the joint's reaction force is compared
// with breakForce. Above it, the joint leaves the world at once, every
// component of its object gets onJointBreak(force), and the joint component is
// destroyed at the end of the frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class b2Joint;

namespace vx {

class RigidBody;
class Physics;

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Infinity (the default) never breaks; NaN is taken as infinity and
    // values below 0 as 0.
    float breakForce() const { return breakForce_; }
    void setBreakForce(float force) {
        breakForce_ = std::isnan(force) ? std::numeric_limits<float>::infinity() : std::max(0.0f, force);
    }

    // Anchor on this joint's body, in the body object's local space.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    // Anchor on the connected body in its local space (world space when no
    // body is connected).
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 a);
    // When on, the connected anchor is measured from where the anchor lies
    // when the joint enters the world.
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on) { autoConfigureConnectedAnchor_ = on; }

    // Force the joint applied in the last step (newtons, world space).
    Vec2 reactionForce() const;
    float reactionTorque() const;
    // True while the constraint is in the world.
    bool simulated() const { return joint_ != nullptr; }
    // True once the joint broke (it is about to be destroyed).
    bool broken() const { return broken_; }

    // The body on this joint's object.
    RigidBody* body() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Re-creates the constraint after a change of its settings.
    void settingsChanged();
    // Re-tunes the spring of the constraint at the next step.
    void springChanged();
    // The engine's constraint while in the world.
    b2Joint* constraint() const { return joint_; }
    // breakForce in files: null (or no key) for never.
    std::optional<float> breakForceSetting() const {
        return std::isinf(breakForce_) ? std::nullopt : std::optional<float>(breakForce_);
    }
    void setBreakForceSetting(std::optional<float> force) {
        setBreakForce(force ? *force : std::numeric_limits<float>::infinity());
    }
    // Kinds of setting that refused a non-finite value (1 anchors, 2 spring,
    // 4 limits, 8 anchors measured in the world; logged once each).
    std::uint32_t refused_ = 0;

private:
    friend class Physics;
    friend struct PhysicsRegistration;
    friend struct JointFactory;

    Physics& physics() const;

    Ref<RigidBody> connectedBody_;
    bool enableCollision_ = false;
    float breakForce_ = std::numeric_limits<float>::infinity();
    Vec2 anchor_{};
    Vec2 connectedAnchor_{};
    bool autoConfigureConnectedAnchor_ = true;
    bool broken_ = false;
    // The connected anchor (when auto-configured) and the rest angle between
    // the bodies are measured the first time the joint enters the world and
    // kept, so a joint switched off and on pulls its bodies back together.
    bool measured_ = false;
    float referenceAngle_ = 0;  // rad
    bool warned_ = false;       // "no rigid body" was logged

    b2Joint* joint_ = nullptr;
    Physics* physics_ = nullptr;
    std::size_t index_ = 0;  // slot in the physics service's joint list
};

// Holds the two bodies in their relative pose. frequency 0 is rigid; above 0
// the joint is a spring of that frequency (Hz) and damping ratio. On this
// engine only the angle is springy: the anchor points stay together rigidly.
class FixedJoint : public Joint {
public:
    float frequency() const { return frequency_; }
    void setFrequency(float hz);
    float dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(float ratio);

private:
    friend struct PhysicsRegistration;
    friend struct JointFactory;
    float frequency_ = 0;
    float dampingRatio_ = 0;
};

// Lets the two bodies turn about the anchor, optionally within angle limits.
// The joint angle is the connected body's rotation relative to this joint's
// body, minus that relative rotation when the joint entered the world; the
// limits (degrees) bound it.
class HingeJoint : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool on);
    float lowerAngle() const { return lowerAngle_; }
    float upperAngle() const { return upperAngle_; }
    void setLimits(float lowerDeg, float upperDeg);
    void setLowerAngle(float deg) { setLimits(deg, upperAngle_); }
    void setUpperAngle(float deg) { setLimits(lowerAngle_, deg); }
    // Degrees; 0 while out of the world.
    float jointAngle() const;
    // Degrees per second.
    float jointSpeed() const;

private:
    friend struct PhysicsRegistration;
    friend struct JointFactory;
    bool useLimits_ = false;
    float lowerAngle_ = 0;
    float upperAngle_ = 0;
};

}  // namespace vx
