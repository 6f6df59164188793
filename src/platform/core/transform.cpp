/*
 * Computes world poses from the local values stored along the parent chain, and converts world
 * poses back to local ones when they are written. Nothing is cached: each read walks up to the
 * root, so it reflects the current links and local values. x and y go through 2D matrices, while z
 * is a plain sum. The public setters store first and then notify the world; the physics path
 * stores without notifying.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace vx {

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    // The right-hand matrix is applied first: (A * B).apply(p) equals A.apply(B.apply(p)).
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::inverse() const {
    float det = a * d - b * c;
    // A scale of zero on either axis has no inverse; the identity is returned instead, so points
    // then pass through unchanged.
    if (std::fabs(det) < 1e-12f) return {};
    float inv = 1.0f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Uses the already inverted linear part to undo the translation. With scale 2 and tx = 3, r.a
    // is 0.5 and r.tx is -1.5, so 5 maps back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::trs(Vec2 t, float rotationDeg, Vec2 s) {
    float cs = std::cos(rotationDeg * kDeg2Rad), sn = std::sin(rotationDeg * kDeg2Rad);
    // Scales first, then rotates, then translates. At 90 degrees with scale (2, 1), the local
    // point (1, 0) lands at (0, 2) from t.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Transform* Transform::parent() const {
    return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

Affine2 Transform::localToWorld() const {
    Affine2 local = Affine2::trs(localPosition_.xy(), localRotation_, {localScale_.x, localScale_.y});
    // The parent's matrix goes on the left so that the local pose is applied before the ancestors'
    // poses.
    if (Transform* p = parent()) return p->localToWorld() * local;
    return local;
}

Vec3 Transform::position() const {
    Vec2 p = localToWorld().apply({0, 0});
    float z = localPosition_.z;
    for (Transform* t = parent(); t; t = t->parent()) z += t->localPosition_.z;
    return {p.x, p.y, z};
}

float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* t = parent(); t; t = t->parent()) r += t->localRotation_;
    // The sum can leave the range: 170 under a parent at 30 gives 200, reported as -160.
    return wrapAngle(r);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent(); t; t = t->parent()) {
        s.x *= t->localScale_.x;
        s.y *= t->localScale_.y;
        s.z *= t->localScale_.z;
    }
    return s;
}

Vec2 Transform::right() const {
    float r = rotation() * kDeg2Rad;
    return {std::cos(r), std::sin(r)};
}

Vec2 Transform::up() const {
    float r = rotation() * kDeg2Rad;
    return {-std::sin(r), std::cos(r)};
}

void Transform::notifyWritten() {
    // While the tree is still being assembled, writes stay silent.
    if (owner_.built_) owner_.world_.notifyTransformWritten(owner_);
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    notifyWritten();
}

void Transform::setLocalRotation(float deg) {
    localRotation_ = deg;
    notifyWritten();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    notifyWritten();
}

static Vec3 worldToLocalPosition(const Transform& t, Vec3 p) {
    Transform* parent = t.parent();
    if (!parent) return p;
    Vec2 local = parent->localToWorld().inverse().apply(p.xy());
    // Mirrors position(), which adds up z without scale or rotation, so subtracting the parent's
    // total is enough.
    return {local.x, local.y, p.z - parent->position().z};
}

static float worldToLocalRotation(const Transform& t, float deg) {
    Transform* parent = t.parent();
    return parent ? wrapAngle(deg - parent->rotation()) : deg;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = worldToLocalPosition(*this, p);
    notifyWritten();
}

void Transform::setRotation(float deg) {
    localRotation_ = worldToLocalRotation(*this, deg);
    notifyWritten();
}

void Transform::setPositionAndRotation(Vec3 p, float deg) {
    localPosition_ = worldToLocalPosition(*this, p);
    localRotation_ = worldToLocalRotation(*this, deg);
    // One notification after both writes, so listeners never see the new position with the old
    // rotation.
    notifyWritten();
}

// Runs for every moving body after every physics step: only the parent's
// matrix is needed (the local z stays as it is).
void Transform::setPoseFromPhysics(Vec2 worldPos, float worldRotationDeg) {
    Transform* parent = this->parent();
    Vec2 local = parent ? parent->localToWorld().inverse().apply(worldPos) : worldPos;
    localPosition_ = {local.x, local.y, localPosition_.z};
    localRotation_ = worldToLocalRotation(*this, worldRotationDeg);
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[index]->transform_;
}

Transform* Transform::find(std::string_view path) const {
    GameObject* o = owner_.findChild(path);
    return o ? &o->transform_ : nullptr;
}

int Transform::siblingIndex() const {
    if (!owner_.parent_) return 0;
    auto& sib = owner_.parent_->children_;
    // Position in the parent's child list; setParent appends, so a newly moved object comes last.
    return static_cast<int>(std::find(sib.begin(), sib.end(), &owner_) - sib.begin());
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, so it counts as its own child; setParent relies on that to
    // refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    GameObject* np = newParent ? &newParent->owner_ : nullptr;
    if (np == owner_.parent_) return;
    if (np && newParent->isChildOf(*this)) return;  // would make a cycle
    // The world pose and active state must be read before the links change, because they depend on
    // the old parent.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_.activeInHierarchy_;
    if (owner_.parent_) {
        auto& sib = owner_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    }
    owner_.parent_ = np;
    if (np) np->children_.push_back(&owner_);
    if (keepWorldPose) {
        // The links already point to the new parent here, so these helpers convert into its space.
        localPosition_ = worldToLocalPosition(*this, wp);
        localRotation_ = worldToLocalRotation(*this, wr);
        Vec3 ps = np ? np->transform_.lossyScale() : Vec3{1, 1, 1};
        // Divides out the new parent's scale: world scale 6 under a parent scale of 2 becomes 3
        // locally. Where the parent's scale is almost zero, the world value is kept to avoid
        // dividing by it.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Called only once the links and local values are final, with the earlier active state passed
    // along because the old parent is no longer reachable from the object.
    owner_.world_.objectReparented(&owner_, wasActive);
    notifyWritten();
}

}  // namespace vx
