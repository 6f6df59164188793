// Rigid bodies: the simulated part of an object. A body moves its object's
// transform after every physics step; the colliders on its object and on the
// objects below it (down to the next body) give it its shape.
//
// Units: metres, seconds, kilograms; angles in degrees (angular velocity in
// degrees per second); torque in newton metres.
//
// Mass does not follow the collider area: every body weighs 1 unless a mass is
// set. The rotational inertia (about the centre of mass) comes from the
// colliders' shapes scaled to the body's mass unless one is set.
//
// Setters and forces refuse values that are not finite numbers (NaN,
// infinity): the body keeps its state and the refusal is logged once per body
// and kind of call. A transform written with such a pose does not move the
// body either.
//
// The component's enabled flag switches the body on and off: a disabled body
// (or one on an inactive object) is out of the world, together with its
// colliders and joints; its settings and velocity are kept.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

class b2Body;

namespace vx {

class Physics;
class Collider;

enum class BodyType { Dynamic, Kinematic, Static };

// Force: acts during the next physics step only (velocity change = F / m x step).
// Impulse: changes the velocity at once (velocity change = I / m).
enum class ForceMode { Force, Impulse };

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);

    // Pose of the body origin (the object's position) in world space.
    Vec2 position() const;
    void setPosition(Vec2 p);
    float rotation() const;  // degrees, not wrapped
    void setRotation(float deg);
    // Centre of mass in world space.
    Vec2 worldCenterOfMass() const;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degPerSecond);
    // Velocity of a point fixed to the body, given in world space.
    Vec2 pointVelocity(Vec2 worldPoint) const;

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_; }
    void setMass(float mass);
    // Rotational inertia about the centre of mass. Setting a value <= 0 goes
    // back to the value derived from the colliders.
    float inertia() const;
    void setInertia(float inertia);
    // The inertia that was set (0 when derived from the colliders).
    float inertiaSetting() const { return inertiaSetting_; }
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    // Continuous collision detection (against other moving bodies too).
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    // Forces wake a sleeping body.
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(float torque, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec2 localForce, ForceMode mode = ForceMode::Force);

    // Moves the body to the pose during the next step, as if it travelled
    // there (it pushes what is in the way). For a dynamic body the velocity
    // that does it is replaced by the old velocity after the step.
    void moveRotation(float deg);
    void movePosition(Vec2 p);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    // True while the body is in the physics world.
    bool simulated() const { return body_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics;
    friend class Collider;
    friend class Joint;
    friend struct JointFactory;
    friend struct PhysicsRegistration;

    void createBody();
    void destroyBody();
    void applyMassData();
    void applySettings();
    Physics& physics() const;

    BodyType bodyType_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    float mass_ = 1;
    float inertiaSetting_ = 0;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool continuous_ = false;
    bool freezeRotation_ = false;

    // Kept while the body is out of the world.
    Vec2 velocity_{};
    float angularVelocity_ = 0;  // rad/s

    // Pending movePosition / moveRotation for the next step.
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vec2 movePositionTarget_{};
    float moveRotationTarget_ = 0;  // rad
    Vec2 savedVelocity_{};
    float savedAngularVelocity_ = 0;

    // Kinds of call that refused a non-finite value (logged once each).
    enum Refused : std::uint32_t {
        kPose = 1, kVelocity = 2, kForce = 4, kSetting = 8, kMove = 16, kTransform = 32
    };
    std::uint32_t refused_ = 0;

    b2Body* body_ = nullptr;
    Physics* physics_ = nullptr;
    int depth_ = 0;           // object depth in the tree, for pose write-back order
    std::size_t index_ = 0;   // slot in the physics service's body list
};

}  // namespace vx
