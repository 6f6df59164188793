// Position, rotation (degrees about z) and scale of an object, local to its
// parent, and the parent/child links of the object tree.
//
// Writing a world or local pose tells the world's services (physics moves the
// bodies at and below the object along with it). Physics itself writes the
// pose of a body back through setPoseFromPhysics, which tells nobody.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace vx {

class GameObject;

// 2x3 affine matrix: [a c tx; b d ty].
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 inverse() const;
    static Affine2 trs(Vec2 t, float rotationDeg, Vec2 s);
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float deg);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;
    void setRotation(float deg);
    // Product of the scales up the tree.
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, float deg);

    // Local-to-world matrix (translation, rotation, scale of every ancestor).
    Affine2 localToWorld() const;
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return localToWorld().inverse().apply(world); }
    // The object's x and y axes in world space (unit length).
    Vec2 right() const;
    Vec2 up() const;

    // Tree links.
    Transform* parent() const;
    // Re-parents; with keepWorldPose the world pose stays, otherwise the local
    // pose stays. nullptr makes the object a root.
    void setParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const;
    Transform* child(int index) const;
    // A child by name, or a descendant by path "a/b/c".
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;

    // Used by physics: sets the world pose without notifying anyone.
    void setPoseFromPhysics(Vec2 worldPos, float worldRotationDeg);

private:
    void notifyWritten();
    GameObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace vx
