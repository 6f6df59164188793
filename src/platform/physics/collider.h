// Colliders: the shapes of a body. A collider belongs to the rigid body on
// its own object, or else to the nearest body above it in the tree; a
// collider with no body above it is static (fixed where its object is, moved
// only by writing its transform).
//
// The shape is given in the collider object's local space (offset, size or
// radius) and follows that object's world scale.
//
// Setters refuse values that are not finite numbers (logged once per
// collider and kind of setting). A shape that would not be finite in the
// world (its object's transform is not, or size times scale overflows) stays
// out of the world until it is.
//
// Triggers (isTrigger) do not push anything; they report overlaps through
// onTriggerEnter / Stay / Exit. Other colliders report touches through
// onCollisionEnter / Stay / Exit with a Collision. Both go to every component
// of the collider's object and of its body's object (when different).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class b2Body;
class b2Fixture;

namespace vx {

class RigidBody;
class Physics;

// One point of a touch, in world space. `normal` points from the other
// collider toward ours; `separation` is negative while the shapes overlap.
struct ContactPoint {
    Vec2 point;
    Vec2 normal;
    float separation = 0;
};

// What a collision callback receives, seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* otherCollider = nullptr;  // ours
    GameObject* gameObject = nullptr;   // the other collider's object
    RigidBody* rigidbody = nullptr;     // the other collider's body (null when static)
    // Velocity of the other body's point relative to ours at the first
    // contact point, taken before the step's collision response (at the
    // impact for an enter).
    Vec2 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

class Collider : public Component {
public:
    enum class Shape { Box, Circle };

    Collider();
    ~Collider() override;

    virtual Shape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The body this collider belongs to, or null for a static collider (or
    // while it is out of the world).
    RigidBody* attachedRigidbody() const { return attached_; }

    // True while the shape is in the physics world.
    bool simulated() const { return fixture_ != nullptr; }
    // Unique per collider (names the collider in per-pair switches).
    std::uint32_t id() const { return id_; }
    // Whether a world point lies inside the shape.
    bool overlapPoint(Vec2 worldPoint) const;
    // World-space bounding box of the shape (zero box when out of the world).
    void bounds(Vec2& min, Vec2& max) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Call after a change to the shape's own settings (size, radius).
    void shapeChanged();
    // Kinds of setting that refused a non-finite value (logged once each).
    enum Refused : std::uint32_t { kShape = 1, kMaterial = 2, kTransform = 4 };
    std::uint32_t refused_ = 0;

private:
    friend class Physics;
    friend class RigidBody;
    friend struct PhysicsRegistration;

    Physics& physics() const;

    bool isTrigger_ = false;
    Vec2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    RigidBody* attached_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* staticBody_ = nullptr;  // own body of a collider with no rigid body
    Physics* physics_ = nullptr;
    std::uint32_t id_ = 0;           // for per-pair switches
    int ignoredPairs_ = 0;           // how many per-pair switches name it
    // The collider-to-body placement the fixture was built with.
    float builtA_ = 1, builtB_ = 0, builtC_ = 0, builtD_ = 1, builtTx_ = 0, builtTy_ = 0;
    std::size_t index_ = 0;          // slot in the physics service's collider list
};

// A rectangle of `size` centred on the offset.
class BoxCollider : public Collider {
public:
    Shape shape() const override { return Shape::Box; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

private:
    friend struct PhysicsRegistration;
    Vec2 size_{1, 1};
};

// A circle of `radius` centred on the offset.
class CircleCollider : public Collider {
public:
    Shape shape() const override { return Shape::Circle; }
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    friend struct PhysicsRegistration;
    float radius_ = 0.5f;
};

}  // namespace vx
