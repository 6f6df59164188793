#include "platform/physics/collider.h"

#include <atomic>

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/b2_glue.h"

namespace vx {

namespace {

// Unique across the worlds of the process, which may run on several threads.
std::atomic<std::uint32_t> nextColliderId = 1;

// The body's frame: its object's position and rotation, without scale.
Affine2 bodyFrame(const b2Body* body) {
    const b2Transform& xf = body->GetTransform();
    return {xf.q.c, xf.q.s, -xf.q.s, xf.q.c, xf.p.x, xf.p.y};
}

// Collider object space to body space.
Affine2 placement(const Collider& c, const b2Body* body) {
    return bodyFrame(body).inverse() * c.gameObject().transform().localToWorld();
}

// Box2D cannot make polygons thinner than its welding distance; keep each
// side at least this long.
constexpr float kMinSide = 0.01f;

Vec2 atLeast(Vec2 side, Vec2 fallbackAxis) {
    float len = side.length();
    if (len >= kMinSide) return side;
    return (len > 1e-9f ? side / len : fallbackAxis) * kMinSide;
}

}  // namespace

// --- Collider ----------------------------------------------------------------

Collider::Collider() : id_(nextColliderId++) {}

Collider::~Collider() {
    if (physics_) {
        physics_->detachCollider(*this);
        physics_->removeCollider(*this);
        physics_->forgetPairs(*this);
        physics_->forget(this);
    }
}

Physics& Collider::physics() const {
    if (!physics_) const_cast<Collider*>(this)->physics_ = &world().service<Physics>();
    return *physics_;
}

void Collider::onEnable() {
    Physics& p = physics();
    p.addCollider(*this);
    p.attachCollider(*this);
}

void Collider::onDisable() {
    Physics& p = physics();
    p.detachCollider(*this);
    p.removeCollider(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->forgetPairs(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setOffset(Vec2 offset) {
    if (!finiteOrRefuse(*this, refused_, kShape, "Collider shape", offset)) return;
    offset_ = offset;
    shapeChanged();
}

// Box2D mixes the two frictions (geometric mean) and bouncinesses (maximum)
// when a contact is made; existing contacts are updated here.
void Collider::setFriction(float friction) {
    if (!finiteOrRefuse(*this, refused_, kMaterial, "Collider friction/bounciness", friction)) return;
    friction_ = std::max(0.0f, friction);
    if (!fixture_) return;
    fixture_->SetFriction(friction_);
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next)
        if (e->contact->GetFixtureA() == fixture_ || e->contact->GetFixtureB() == fixture_) e->contact->ResetFriction();
}

void Collider::setBounciness(float bounciness) {
    if (!finiteOrRefuse(*this, refused_, kMaterial, "Collider friction/bounciness", bounciness)) return;
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    if (!fixture_) return;
    fixture_->SetRestitution(bounciness_);
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next)
        if (e->contact->GetFixtureA() == fixture_ || e->contact->GetFixtureB() == fixture_)
            e->contact->ResetRestitution();
}

void Collider::shapeChanged() {
    if (fixture_) physics().rebuildFixture(*this);
}

bool Collider::overlapPoint(Vec2 worldPoint) const { return fixture_ && fixture_->TestPoint(toB2(worldPoint)); }

void Collider::bounds(Vec2& min, Vec2& max) const {
    if (!fixture_) {
        min = max = {};
        return;
    }
    b2AABB box;
    fixture_->GetShape()->ComputeAABB(&box, fixture_->GetBody()->GetTransform(), 0);
    min = fromB2(box.lowerBound);
    max = fromB2(box.upperBound);
}

void BoxCollider::setSize(Vec2 size) {
    if (!finiteOrRefuse(*this, refused_, kShape, "Collider shape", size)) return;
    size_ = size;
    shapeChanged();
}

void CircleCollider::setRadius(float radius) {
    if (!finiteOrRefuse(*this, refused_, kShape, "Collider shape", radius)) return;
    radius_ = radius;
    shapeChanged();
}

// --- Fixtures (the physics service's side) -----------------------------------

bool Physics::wantsWorld(const Collider& c) {
    return c.isActiveAndEnabled() && !c.isDestroying() && c.gameObject().activeInHierarchy() &&
           !c.gameObject().isDestroying();
}

RigidBody* Physics::findBodyFor(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        if (RigidBody* rb = o->getComponent<RigidBody>(); rb && !rb->isDestroying()) return rb;
    return nullptr;
}

// Puts the collider's shape on the body it belongs to (or on its own static
// body), or takes it out of the world when it should not be in it.
void Physics::attachCollider(Collider& c) {
    if (!wantsWorld(c)) {
        detachCollider(c);
        return;
    }
    RigidBody* rb = findBodyFor(c);
    if (rb && rb == c.attached_ && c.fixture_) return;
    if (!rb && c.staticBody_ && c.fixture_) return;
    detachCollider(c);
    if (rb && !rb->body_) return;  // its body is out of the world: so is the shape
    b2Body* body;
    if (rb) {
        body = rb->body_;
    } else {
        const Transform& t = c.gameObject().transform();
        const Vec2 p = t.position().xy();
        if (!finiteOrRefuse(c, c.refused_, Collider::kTransform, "Collider (its transform)", p, t.rotation())) return;
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(p);
        def.angle = t.rotation() * kDeg2Rad;
        c.staticBody_ = world_->CreateBody(&def);
        body = c.staticBody_;
    }
    c.attached_ = rb;
    c.fixture_ = createFixture(c, body);
    if (rb) rb->applyMassData();
}

void Physics::detachCollider(Collider& c) {
    if (!kinematicPairs_.empty()) endKinematicPairs(c);
    if (c.fixture_) {
        b2Body* body = c.fixture_->GetBody();
        b2Fixture* f = c.fixture_;
        c.fixture_ = nullptr;
        body->DestroyFixture(f);  // ends its contacts
        if (c.attached_ && c.attached_->body_ == body) c.attached_->applyMassData();
    }
    if (c.staticBody_) {
        world_->DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    }
    c.attached_ = nullptr;
}

void Physics::rebuildFixture(Collider& c) {
    if (!c.fixture_) return;
    b2Body* body = c.fixture_->GetBody();
    b2Fixture* old = c.fixture_;
    c.fixture_ = nullptr;
    body->DestroyFixture(old);
    c.fixture_ = createFixture(c, body);
    if (c.attached_) c.attached_->applyMassData();
}

bool Physics::placementChanged(const Collider& c, const b2Body* body) const {
    Affine2 m = placement(c, body);
    auto near = [](float x, float y) { return std::fabs(x - y) < 1e-4f; };
    return !(near(m.a, c.builtA_) && near(m.b, c.builtB_) && near(m.c, c.builtC_) && near(m.d, c.builtD_) &&
             near(m.tx, c.builtTx_) && near(m.ty, c.builtTy_));
}

// The shape in body space: the collider's local shape through its object's
// world transform (scale included), then into the body's frame.
b2Fixture* Physics::createFixture(Collider& c, b2Body* body) {
    Affine2 m = placement(c, body);
    c.builtA_ = m.a, c.builtB_ = m.b, c.builtC_ = m.c, c.builtD_ = m.d, c.builtTx_ = m.tx, c.builtTy_ = m.ty;

    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef def;
    if (c.shape() == Collider::Shape::Box) {
        const Vec2 size = static_cast<const BoxCollider&>(c).size();
        Vec2 centre = m.apply(c.offset());
        Vec2 u = atLeast(m.applyVector({size.x, 0}), {1, 0}) * 0.5f;
        Vec2 v = atLeast(m.applyVector({0, size.y}), {0, 1}) * 0.5f;
        b2Vec2 corners[4] = {toB2(centre - u - v), toB2(centre + u - v), toB2(centre + u + v), toB2(centre - u + v)};
        // Box2D takes the area (side times side) and the centroid: both must
        // be finite too.
        if (!finiteOrRefuse(c, c.refused_, Collider::kTransform, "Collider (its shape in the world)", centre,
                            4 * u.length() * v.length(), centre.x + (u.x + v.x) * 2, centre.y + (u.y + v.y) * 2))
            return nullptr;
        polygon.Set(corners, 4);
        def.shape = &polygon;
    } else {
        const float r = static_cast<const CircleCollider&>(c).radius();
        float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        circle.m_p = toB2(m.apply(c.offset()));
        circle.m_radius = std::max(std::fabs(r) * std::max(sx, sy), kMinSide * 0.5f);
        if (!finiteOrRefuse(c, c.refused_, Collider::kTransform, "Collider (its shape in the world)",
                            fromB2(circle.m_p), circle.m_radius * circle.m_radius * kPi))
            return nullptr;
        def.shape = &circle;
    }
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    // Triggers add no area: they do not move the centre of mass.
    def.density = c.isTrigger_ ? 0.0f : 1.0f;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    return body->CreateFixture(&def);
}

// Every live collider at and below `object` goes to the body it now belongs to.
void Physics::reattachBelow(GameObject& object) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physics_ == this) attachCollider(*c);
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
}

}  // namespace vx
