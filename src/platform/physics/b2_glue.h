// Private to the physics folder: Box2D includes, conversions and the records
// the service keeps between Box2D's callbacks and ours.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <box2d/box2d.h>

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace vx {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Box2D asserts on (or is poisoned by) NaN and infinity, so every value a
// setter hands it is checked first.
inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True when every value is finite. Otherwise the call is refused: logged
// once per component and kind of call (`kind` is a bit of `refused`, the
// component's record of what it has logged).
template <class... V>
bool finiteOrRefuse(const Component& c, std::uint32_t& refused, std::uint32_t kind, const char* what, V... values) {
    if ((isFinite(values) && ...)) return true;
    if (!(refused & kind)) {
        refused |= kind;
        log::error(std::string(what) + " on \"" + c.gameObject().name() +
                   "\": refused a value that is not a finite number (logged once)");
    }
    return false;
}

inline Collider* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline Joint* jointOf(const b2Joint* j) {
    return reinterpret_cast<Joint*>(const_cast<b2Joint*>(j)->GetUserData().pointer);
}

// One contact event between two colliders, recorded from Box2D's callbacks
// (begin, end) or from the contact list after a step (stay). Side A and B are
// Box2D's fixture order; `normal` points from A to B. A collider or body that
// is destroyed while an event names it is cleared from the event (see
// Physics::forget), so the pointers are either live or null.
struct Physics::Event {
    enum Kind : std::uint8_t { Begin, Stay, End };
    Kind kind = Begin;
    bool trigger = false;
    int pointCount = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    RigidBody* bodyA = nullptr;
    RigidBody* bodyB = nullptr;
    Vec2 normal;
    Vec2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints] = {};
    Vec2 relativeVelocity;  // B's point velocity minus A's, at the first point
};

}  // namespace vx
