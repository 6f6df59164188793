/*
 * Wraps one Box2D world as a service that turns live bodies, colliders and joints into simulated
 * ones. fixedStep drives it in a fixed order: pending joints, springs and requested moves go in,
 * Box2D steps, then velocities and poses come back out and events are delivered. Box2D's callbacks
 * only append to events_, which collectStays and updateKinematicTriggers extend before
 * dispatchEvents hands it to components. Transform writes travel the other way, through
 * transformWritten, which moves bodies and rebuilds shapes between steps. Components keep raw
 * pointers to Box2D objects, so whatever removes such an object must also null the pointer.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/engine.h"
#include "platform/data/codec.h"
#include "platform/data/loader.h"
#include "platform/physics/b2_glue.h"

namespace vx {

// Box2D's callbacks. Contact begins and ends are only recorded here; the
// game's callbacks run after the step, when the world may be changed freely.
struct Physics::Listener : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Listener(Physics& p) : physics(p) {}
    Physics& physics;

    // The layer matrix and the per-pair switches decide together. A fixture that maps to no
    // collider collides with nothing.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const Collider* ca = colliderOf(a);
        const Collider* cb = colliderOf(b);
        return ca && cb && physics.shouldCollide(*ca, *cb);
    }
    void BeginContact(b2Contact* c) override { physics.recordContact(c, Event::Begin); }
    void EndContact(b2Contact* c) override { physics.recordContact(c, Event::End); }
    // A body left the world and took its joints and fixtures with it.
    void SayGoodbye(b2Joint* joint) override {
        // Box2D calls this for joints that die with a body, not for those removed through
        // DestroyJoint. Nulling joint_ keeps the component from using freed memory, and the dirty
        // flag makes the next step try to build the constraint again.
        if (Joint* j = jointOf(joint)) {
            j->joint_ = nullptr;
            physics.jointsDirty_ = true;
        }
    }
    void SayGoodbye(b2Fixture* fixture) override {
        // The comparison leaves a collider alone when it already holds a different fixture from
        // the one going away.
        if (Collider* c = colliderOf(fixture); c && c->fixture_ == fixture) {
            // Must run before attached_ is cleared: the End events recorded here copy the attached
            // body, and with null its object would miss the exit callback.
            if (!physics.kinematicPairs_.empty()) physics.endKinematicPairs(*c);
            c->fixture_ = nullptr;
            c->attached_ = nullptr;
        }
    }
};

namespace {

// Order-independent key, smaller id in the high half: ids 7 and 3 give (3 << 32) | 7 whichever
// comes first. forgetPairs splits the key the same way, so both must change together.
std::uint64_t pairKey(const Collider& a, const Collider& b) {
    std::uint32_t x = a.id(), y = b.id();
    if (x > y) std::swap(x, y);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

// A layer outside 0..31 counts as layer 0. This keeps matrix indices in bounds and shift counts
// below 32, where a 32-bit shift is still defined.
int clampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();  // "not finite", for a refusal's log line

}  // namespace

void preparePhysicsEngine() {
    // Box2D fills its table of contact kinds lazily, in the first
    // b2Contact::Create of the process, through an unguarded flag: two worlds
    // on two threads making their first contacts at once race on it. One
    // contact made and destroyed here, once, before any world steps, fills it.
    //
    // (Box2D also counts its distance and time-of-impact calls in plain
    // globals, b2_gjkCalls, b2_toiCalls, ..., which every world's step
    // writes: worlds of a batch play in processes of their own, see
    // app/batch.h, so no two steps ever write them at once.)
    static std::once_flag once;
    // A caller that arrives while another thread is inside waits here until the work is done, so
    // no caller returns before the table is filled.
    std::call_once(once, [] {
        b2World w(b2Vec2(0, 0));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2CircleShape circle;
        circle.m_radius = 1;
        // Both bodies sit at the origin, so the two circles overlap and the single step below is
        // certain to create a contact.
        for (int i = 0; i < 2; ++i) w.CreateBody(&def)->CreateFixture(&circle, 1.0f);
        w.Step(1.0f / 60, 1, 1);  // the overlapping pair becomes a contact
        // ~b2World destroys it again (b2Contact::Destroy).
    });
}

// The comma expression in the initializer runs the engine preparation before this service's
// b2World is constructed. The gravity given there is provisional; the last line of the body
// replaces it with gravity_, which the settings may have changed.
Physics::Physics(World& world)
    : Service(world),
      world_((preparePhysicsEngine(), std::make_unique<b2World>(b2Vec2(0, -9.81f)))),
      listener_(std::make_unique<Listener>(*this)) {
    // Every layer meets every other until the settings say otherwise, so this has to come before
    // loadSettings.
    std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    world_->SetDestructionListener(listener_.get());
    loadSettings();
    world_->SetGravity(toB2(gravity_));
}

Physics::~Physics() {
    // Components normally leave before the service goes; forget any that did not.
    for (RigidBody* rb : bodies_) rb->body_ = nullptr, rb->physics_ = nullptr;
    for (Collider* c : colliders_) c->fixture_ = nullptr, c->staticBody_ = nullptr, c->physics_ = nullptr;
    // Joint's destructor calls into the service only while physics_ is set. Clearing it lets a
    // joint that outlives the service be destroyed without touching it.
    for (Joint* j : joints_) j->joint_ = nullptr, j->physics_ = nullptr;
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
}

// ---------------------------------------------------------------------------
// Settings

void Physics::loadSettings() {
    // The world has read the file once (and named the layers from it).
    const nlohmann::json& j = world().settings("physics.json");
    // Without a settings object the built-in defaults stand. Below, each bad entry is logged and
    // skipped on its own, so one mistake does not discard the rest.
    if (!j.is_object()) return;
    const std::string name = (world().assetDir() / "physics.json").string();
    std::string problem;
    if (auto it = j.find("gravity"); it != j.end()) {
        // Both numbers are parsed into a temporary first, so a bad second one cannot leave
        // gravity_ half changed.
        float g[2];
        if (it->is_array() && it->size() == 2 && jsonToFloat((*it)[0], g[0], problem) &&
            jsonToFloat((*it)[1], g[1], problem))
            gravity_ = {g[0], g[1]};
        else
            log::error(name + ": /gravity: expected [x, y] of finite numbers");
    }
    // The two keys are independent: a bad value in one keeps its default and does not affect the
    // other.
    for (auto [key, target] : {std::pair{"velocityIterations", &velocityIterations_},
                               std::pair{"positionIterations", &positionIterations_}}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        long long n = 0;
        if (jsonToInteger(*it, 1, 1000, n, problem)) *target = static_cast<int>(n);
        else log::error(name + ": /" + key + ": expected a whole number 1..1000");
    }
    // This overwrites the whole matrix, so it has to precede the pair lists, which then carve out
    // exceptions. For example, collideAll false with one pair under "collide" leaves just that
    // pair colliding.
    if (auto it = j.find("collideAll"); it != j.end()) {
        if (it->is_boolean()) std::fill(std::begin(matrix_), std::end(matrix_), it->get<bool>() ? kAllLayers : 0u);
        else log::error(name + ": /collideAll: expected true or false");
    }
    // Accepts a layer as a number 0..31 or as a name. Returns -1 after logging, so callers only
    // need to skip the pair.
    auto layerOf = [&](const nlohmann::json& v, const std::string& where) -> int {
        if (long long n = 0; files::wholeNumber(v, 0, 31, n)) {
            return static_cast<int>(n);
        } else if (v.is_string()) {
            int n = world().layers().nameToLayer(v.get<std::string>());
            if (n >= 0) return n;
        }
        log::error(name + ": " + where + ": unknown layer " + files::excerpt(v));
        return -1;
    };
    // "ignore" is applied before "collide", so a pair listed in both ends up colliding.
    for (const char* key : {"ignore", "collide"}) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_array()) {
            log::error(name + ": /" + key + ": expected an array of layer pairs");
            continue;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& pair = (*it)[i];
            std::string where = std::string("/") + key + "/" + std::to_string(i);
            if (!pair.is_array() || pair.size() != 2) {
                log::error(name + ": " + where + ": expected a pair [\"LayerA\", \"LayerB\"]");
                continue;
            }
            // Both ends are resolved before either is checked, so a pair with two unknown layers
            // logs both.
            int a = layerOf(pair[0], where + "/0"), b = layerOf(pair[1], where + "/1");
            if (a < 0 || b < 0) continue;
            bool collide = std::string_view(key) == "collide";
            if (collide) {
                // The matrix is kept symmetric, because shouldCollide reads only one row. For
                // layers 2 and 5, row 2 gets bit 5 (value 32) and row 5 gets bit 2 (value 4). With
                // a equal to b, both lines touch the same bit.
                matrix_[a] |= 1u << b;
                matrix_[b] |= 1u << a;
            } else {
                matrix_[a] &= ~(1u << b);
                matrix_[b] &= ~(1u << a);
            }
        }
    }
}

// A refused value leaves the current gravity in force.
void Physics::setGravity(Vec2 g) {
    if (!isFinite(g)) {
        if (!gravityRefused_) log::error("Physics::setGravity: refused a value that is not a finite number (logged once)");
        gravityRefused_ = true;
        return;
    }
    gravity_ = g;
    world_->SetGravity(toB2(g));
    // Box2D does not apply gravity to sleeping bodies, so a resting body would ignore the new
    // value until something else woke it.
    for (RigidBody* rb : bodies_)
        if (rb->body_) rb->body_->SetAwake(true);
}

// Values below 1 are raised to 1, so each solver phase runs at least once per step.
void Physics::setIterations(int velocity, int position) {
    velocityIterations_ = std::max(1, velocity);
    positionIterations_ = std::max(1, position);
}

// One static body without fixtures, made on first use and shared by the joints that have no
// connected body. It stays at the origin unrotated, so its local coordinates equal world
// coordinates. The b2World owns it.
b2Body* Physics::groundBody() {
    if (!ground_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        ground_ = world_->CreateBody(&def);
    }
    return ground_;
}

// ---------------------------------------------------------------------------
// Layer matrix and per-pair switches

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        log::error("ignoreLayerCollision: layer out of range (" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // Returning when nothing changes spares the pass over all colliders in refilterLayers.
    if (getIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    } else {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    }
    // The matrix is read only when Box2D filters a pair, so contacts that already exist would
    // outlive the change without this.
    refilterLayers(a, b);
}

// Layers out of range read as not ignored, without a log line.
bool Physics::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return ((matrix_[a] >> b) & 1u) == 0;
}

// The set of keys and the two counters move together: a counter changes only when the set really
// did. Calling twice with the same value is therefore harmless and does not count the pair twice.
void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // A collider paired with itself would raise the same counter twice for one key.
    if (&a == &b) return;
    std::uint64_t key = pairKey(a, b);
    if (ignore) {
        if (!ignoredPairs_.insert(key).second) return;
        ++a.ignoredPairs_;
        ++b.ignoredPairs_;
    } else {
        if (ignoredPairs_.erase(key) == 0) return;
        --a.ignoredPairs_;
        --b.ignoredPairs_;
    }
    a.physics_ = this;
    b.physics_ = this;
    // Either collider may be out of the world here. refilter then does nothing, and the switch is
    // consulted once the shape has a fixture.
    refilter(a);
    refilter(b);
}

// The counters are a shortcut: if either is zero the pair cannot be in the set, and the lookup is
// skipped.
bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return a.ignoredPairs_ > 0 && b.ignoredPairs_ > 0 && ignoredPairs_.count(pairKey(a, b)) > 0;
}

void Physics::forgetPairs(Collider& c) {
    // Most of the cost below is a scan of the whole set, so a collider that no switch names leaves
    // at once.
    if (c.ignoredPairs_ <= 0) return;
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
        // Undoes pairKey: the shift yields the smaller id, the cast keeps the low 32 bits with the
        // larger one.
        std::uint32_t x = static_cast<std::uint32_t>(*it >> 32), y = static_cast<std::uint32_t>(*it);
        if (x == c.id_ || y == c.id_) {
            // The partner's count drops too; find it among the known colliders.
            std::uint32_t other = x == c.id_ ? y : x;
            for (Collider* o : colliders_)
                if (o->id_ == other) --o->ignoredPairs_;
            // erase returns the next element, which keeps the iterator valid while entries
            // disappear during the walk.
            it = ignoredPairs_.erase(it);
        } else {
            ++it;
        }
    }
    c.ignoredPairs_ = 0;
}

// Used both by Box2D's filter and by KinematicQuery, so kinematic trigger overlaps obey the same
// rules as ordinary contacts. Solid shapes and triggers are treated alike here.
bool Physics::shouldCollide(const Collider& a, const Collider& b) const {
    int la = clampLayer(a.gameObject().layer()), lb = clampLayer(b.gameObject().layer());
    if (((matrix_[la] >> lb) & 1u) == 0) return false;
    if (a.ignoredPairs_ > 0 && b.ignoredPairs_ > 0 && ignoredPairs_.count(pairKey(a, b))) return false;
    return true;
}

// Box2D re-runs the filter on the fixture's contacts in the next step (ending
// the ones that no longer pass) and looks for new pairs.
void Physics::refilter(Collider& c) {
    if (c.fixture_) c.fixture_->Refilter();
}

// Layers go through clampLayer as in shouldCollide, so an object with an out-of-range layer is
// refiltered along with layer 0.
void Physics::refilterLayers(int a, int b) {
    for (Collider* c : colliders_) {
        int l = clampLayer(c->gameObject().layer());
        if (l == a || l == b) refilter(*c);
    }
}

// Colliders on child objects are not visited, since filtering reads the layer of the collider's
// own object.
void Physics::layerChanged(GameObject& object) {
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) refilter(*c);
}

// ---------------------------------------------------------------------------
// Registration of live components

// The live lists keep each member's slot in the member itself, so removal is
// a swap with the last entry.
template <class T>
void Physics::addLive(std::vector<T*>& list, T& item) {
    item.index_ = list.size();
    list.push_back(&item);
}

// Returns false, changing nothing, when the item is not in the list, so removing twice is
// harmless. Order is not kept: removing A from [A, B, C] gives [C, B], with C now at slot 0.
template <class T>
bool Physics::removeLive(std::vector<T*>& list, T& item) {
    // The index alone proves nothing: an item that was never added may hold slot 0, and a removed
    // one keeps its old slot. The pointer comparison settles it.
    if (item.index_ >= list.size() || list[item.index_] != &item) return false;
    list[item.index_] = list.back();
    list[item.index_]->index_ = item.index_;
    list.pop_back();
    return true;
}

void Physics::addBody(RigidBody& rb) {
    addLive(bodies_, rb);
    orderDirty_ = true;
}

// The swap in removeLive can break the order by depth that writePoses relies on, so the list must
// be sorted again.
void Physics::removeBody(RigidBody& rb) {
    if (removeLive(bodies_, rb)) orderDirty_ = true;
}

void Physics::addCollider(Collider& c) { addLive(colliders_, c); }

void Physics::removeCollider(Collider& c) { removeLive(colliders_, c); }

// The constraint itself is built at the start of the next fixedStep.
void Physics::addJoint(Joint& j) {
    addLive(joints_, j);
    jointsDirty_ = true;
}

// Only takes the joint off the list. The constraint must already be gone; Joint::onDisable and the
// destructor call destroyJoint first.
void Physics::removeJoint(Joint& j) { removeLive(joints_, j); }

// ---------------------------------------------------------------------------
// Stepping

void Physics::fixedStep(float dt) {
    // The step length is a divisor in applyMoves and checkJointBreaks, so zero must not get past
    // this line.
    if (dt <= 0) return;
    // Joint::reactionForce and reactionTorque divide by this after the step.
    lastDt_ = dt;
    // Joints come first so that a weld made now is already in place when updateSprings runs.
    if (jointsDirty_) createPendingJoints();
    updateSprings();
    applyMoves(dt);

    // Collects the contacts that begin in this step, so that collectStays does not report a Stay
    // for them as well.
    begun_.clear();
    stepping_ = true;
    world_->Step(dt, velocityIterations_, positionIterations_);
    stepping_ = false;

    // Velocities and poses are settled before any event goes out, so callbacks read the state
    // after the step and not the temporary velocity of a move.
    restoreMoves();
    writePoses();
    updateKinematicTriggers();
    collectStays();
    dispatchEvents();
    // Runs after the event callbacks, which may already have destroyed joints or taken them out of
    // the world.
    checkJointBreaks(dt);
}

// Move-position and move-rotation: a velocity that reaches the target in one
// step, replaced by the previous velocity after the step.
void Physics::applyMoves(float dt) {
    // A body destroyed since its move was requested reads null here and is skipped.
    for (auto& ref : moved_) {
        RigidBody* rb = ref.get();
        if (!rb || !rb->body_) continue;
        b2Body* b = rb->body_;
        // Box2D does not move static bodies by velocity, so the target is set directly. Clearing
        // the flags tells restoreMoves that there is no velocity to put back.
        if (rb->bodyType_ == BodyType::Static) {
            b2Vec2 p = rb->hasMovePosition_ ? toB2(rb->movePositionTarget_) : b->GetPosition();
            float a = rb->hasMoveRotation_ ? rb->moveRotationTarget_ : b->GetAngle();
            b->SetTransform(p, a);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            continue;
        }
        bool dynamic = rb->bodyType_ == BodyType::Dynamic;
        if (rb->hasMovePosition_) {
            rb->savedVelocity_ = fromB2(b->GetLinearVelocity());
            // A target 0.1 units away with dt 0.02 needs a velocity of 5 units per second.
            Vec2 v = (rb->movePositionTarget_ - fromB2(b->GetPosition())) / dt;
            // Box2D adds gravity first and then divides by 1 + dt * drag; this solves that for the
            // starting velocity. With dt 0.02, drag 1, gravity -9.81 and a wanted (5, 0), the
            // start is (5.1, 0.1962): gravity makes it (5.1, 0) and drag (5, 0).
            if (dynamic) {
                // Undo what the step adds (gravity) and takes (drag) so the
                // body lands on the target.
                v = v * (1 + dt * rb->linearDrag_) - gravity_ * (rb->gravityScale_ * dt);
            }
            b->SetLinearVelocity(toB2(v));
            // Box2D wakes a body by itself only for a non-zero velocity, and a sleeping body would
            // not be stepped.
            b->SetAwake(true);
        }
        if (rb->hasMoveRotation_) {
            rb->savedAngularVelocity_ = b->GetAngularVelocity();
            // The difference is wrapped so that whole turns are not unwound: a body at 370 degrees
            // with a target of 10 differs by -360, which wraps to 0. The target is in radians,
            // like Box2D's angle; wrapAngle works in degrees.
            float delta = wrapAngle((rb->moveRotationTarget_ - b->GetAngle()) * kRad2Deg) * kDeg2Rad;
            float w = delta / dt;
            // Only drag is compensated, as gravity does not turn a body.
            if (dynamic) w *= 1 + dt * rb->angularDrag_;
            b->SetAngularVelocity(w);
            b->SetAwake(true);
        }
    }
}

// Putting the old velocity back stops a move from leaving momentum behind. It also replaces
// whatever the collision response did to that velocity during the step.
void Physics::restoreMoves() {
    for (auto& ref : moved_) {
        RigidBody* rb = ref.get();
        if (!rb) continue;
        if (rb->body_) {
            if (rb->hasMovePosition_) rb->body_->SetLinearVelocity(toB2(rb->savedVelocity_));
            if (rb->hasMoveRotation_) rb->body_->SetAngularVelocity(rb->savedAngularVelocity_);
        }
        // Cleared even when the body has left the world, so a stale target is not applied once it
        // returns.
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
    moved_.clear();
}

// Parents before children: a child's transform is stored relative to its
// parent, so the parent's pose must be final first.
void Physics::writePoses() {
    // Depth grows by one per parent, so sorting by it puts each ancestor ahead of its descendants.
    if (orderDirty_) {
        std::sort(bodies_.begin(), bodies_.end(),
                         [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
        // removeLive finds entries through index_, so the slots must be renumbered after the sort.
        for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index_ = i;
        orderDirty_ = false;
    }
    for (RigidBody* rb : bodies_) {
        b2Body* b = rb->body_;
        // The step does not move static bodies, so their transforms are left as written.
        if (!b || rb->bodyType_ == BodyType::Static) continue;
        const b2Vec2& p = b->GetPosition();
        rb->gameObject().transform().setPoseFromPhysics({p.x, p.y}, wrapAngle(b->GetAngle() * kRad2Deg));
    }
}

// Brings the body to its object's transform after a write from outside. Velocities are kept; only
// the pose changes.
void Physics::teleport(RigidBody& rb) {
    b2Body* b = rb.body_;
    if (!b) return;
    const Transform& t = rb.gameObject().transform();
    Vec2 p = t.position().xy();
    // A pose that is not finite stays out of Box2D; the body keeps its own
    // (and writes it back to the transform after the next step).
    if (!finiteOrRefuse(rb, rb.refused_, RigidBody::kTransform, "RigidBody (its transform)", p, t.rotation())) return;
    float oldAngle = b->GetAngle();
    // Box2D's angle can run past a full turn while the transform's is wrapped. A body at 725
    // degrees with a transform at 10 differs by -715, which wraps to 5, so the body goes to 730
    // and not back to 10.
    float delta = wrapAngle(t.rotation() - oldAngle * kRad2Deg);
    Vec2 d = p - fromB2(b->GetPosition());
    // Rounding between a pose stored in the transform and the body's own would otherwise count as
    // a move and keep waking resting bodies.
    if (std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f && std::fabs(delta) < 1e-3f) return;
    // Keep the angle continuous so joint angles do not jump by turns.
    b->SetTransform(toB2(p), oldAngle + delta * kDeg2Rad);
    // SetTransform does not wake a body, so one moved off its support would hang there asleep.
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
}

// Counts bodies present in the Box2D world, which can be fewer than the live components.
int Physics::bodyCount() const {
    int n = 0;
    for (RigidBody* rb : bodies_) n += rb->body_ != nullptr;
    return n;
}

int Physics::jointCount() const {
    int n = 0;
    for (Joint* j : joints_) n += j->joint_ != nullptr;
    return n;
}

// Box2D also lists contacts whose bounding boxes overlap but whose shapes do not touch; those are
// left out.
int Physics::contactCount() const {
    int n = 0;
    for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
    return n;
}

// ---------------------------------------------------------------------------
// Transform writes

void Physics::transformWritten(GameObject& object) {
    // Returns at once while no body or collider is registered, which keeps transform writes cheap
    // in scenes without physics.
    if (bodies_.empty() && colliders_.empty()) return;
    // Pre-order walk of the subtree: bodies are moved before the colliders
    // below them are measured against them.
    walk_.clear();
    walk_.push_back(&object);
    while (!walk_.empty()) {
        GameObject* o = walk_.back();
        walk_.pop_back();
        // The children are not pushed either, so the whole subtree below an inactive object is
        // skipped.
        if (!o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        // A pose that is not finite moves nothing: the bodies keep theirs (and
        // write them back after the next step), the shapes stay as built.
        // Logged once, on the object's body or else its first collider; the
        // objects below cannot be placed either.
        const Transform& t = o->transform();
        if (!isFinite(t.position().xy()) || !isFinite(t.rotation())) {
            Component* owner = nullptr;
            // A rigid body takes precedence over a collider found earlier, whatever the order of
            // the components.
            for (auto& comp : comps)
                if (dynamic_cast<RigidBody*>(comp.get()) || (!owner && dynamic_cast<Collider*>(comp.get())))
                    owner = comp.get();
            if (auto* rb = dynamic_cast<RigidBody*>(owner)) {
                finiteOrRefuse(*rb, rb->refused_, RigidBody::kTransform, "RigidBody (its transform)", kNaN);
                continue;
            }
            if (auto* c = dynamic_cast<Collider*>(owner)) {
                finiteOrRefuse(*c, c->refused_, Collider::kTransform, "Collider (its transform)", kNaN);
                continue;
            }
            // Nothing on this object can carry the log entry, so the walk goes on to the first
            // objects below that can. Children are pushed in reverse so that the first child is
            // popped first.
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) walk_.push_back(*it);
            continue;
        }
        for (auto& comp : comps)
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->body_) {
                // Recounted on each visit because a change of parent alters the depth, and
                // writePoses sorts by it.
                int depth = 0;
                for (GameObject* p = o->parentObject(); p; p = p->parentObject()) ++depth;
                if (depth != rb->depth_) rb->depth_ = depth, orderDirty_ = true;
                teleport(*rb);
            }
        // A second pass over the same components, so the body on this object has moved before its
        // shapes are compared with it, even if a collider is listed first.
        for (auto& comp : comps)
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physics_ == this && wantsWorld(*c)) {
                RigidBody* want = findBodyFor(*c);
                // A different owner, for instance after a change of parent, or a missing fixture
                // calls for attaching anew. The branches below handle a collider that stays on its
                // body.
                if (want != c->attached_ || !c->fixture_) {
                    attachCollider(*c);
                } else if (c->staticBody_) {
                    const Transform& t = o->transform();
                    const Vec2 p = t.position().xy();
                    if (!finiteOrRefuse(*c, c->refused_, Collider::kTransform, "Collider (its transform)", p,
                                        t.rotation()))
                        continue;
                    // The collider's own static body follows the object. The fixture is rebuilt
                    // only if its placement on that body changed as well, for example through
                    // scale.
                    c->staticBody_->SetTransform(toB2(p), t.rotation() * kDeg2Rad);
                    if (placementChanged(*c, c->staticBody_)) rebuildFixture(*c);
                } else if (placementChanged(*c, c->fixture_->GetBody())) {
                    // A shape that moved along with its body has the same placement relative to it
                    // and keeps its fixture, and with it its contacts.
                    rebuildFixture(*c);
                }
            }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) walk_.push_back(*it);
    }
}

// ---------------------------------------------------------------------------
// Contacts

void Physics::recordContact(b2Contact* contact, int kind) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* ca = colliderOf(fa);
    Collider* cb = colliderOf(fb);
    if (!ca || !cb) return;
    Event& e = events_.emplace_back();
    e.kind = static_cast<Event::Kind>(kind);
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = ca;
    e.b = cb;
    // The bodies are noted now because a collider leaving the world loses attached_ before its End
    // event is delivered.
    e.bodyA = ca->attached_;
    e.bodyB = cb->attached_;
    e.pointCount = 0;
    // An End carries no points, normal or velocity, as the shapes no longer touch.
    if (kind == Event::End) return;
    // These pointers are valid for a short time only; collectStays uses and clears them in the
    // same step.
    if (kind == Event::Begin && stepping_) begun_.push_back(contact);
    // Box2D computes no contact points for sensors, so a trigger event ends here.
    if (e.trigger) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = contact->GetManifold()->pointCount;
    e.normal = fromB2(wm.normal);
    for (int i = 0; i < e.pointCount; ++i) {
        e.points[i] = fromB2(wm.points[i]);
        e.separations[i] = wm.separations[i];
    }
    // With no contact point to measure at, the centre of mass of B's body stands in.
    b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fb->GetBody()->GetWorldCenter();
    // B's velocity minus A's. deliver passes it unchanged to A's side, where B is the other body,
    // and negated to B's side.
    e.relativeVelocity = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                                fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
}

// Shapes touching one fixture of a kinematic body.
struct Physics::KinematicQuery : b2QueryCallback {
    Physics* physics = nullptr;
    b2Fixture* fixture = nullptr;
    bool ReportFixture(b2Fixture* g) override {
        b2Fixture* f = fixture;
        b2Body* body = f->GetBody();
        b2Body* other = g->GetBody();
        // Returning true continues the query. Box2D makes contacts only where at least one body is
        // dynamic, so pairs with a dynamic body are already reported by recordContact and would
        // otherwise arrive twice.
        if (other == body || other->GetType() == b2_dynamicBody) return true;  // Box2D's own contacts
        // Two solid shapes on non-dynamic bodies produce no event; at least one has to be a
        // trigger.
        if (!f->IsSensor() && !g->IsSensor()) return true;
        Collider* ca = colliderOf(f);
        Collider* cb = colliderOf(g);
        if (!ca || !cb || !physics->shouldCollide(*ca, *cb)) return true;
        // The query matches bounding boxes only, so the actual shapes are tested here.
        if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(), other->GetTransform())) return true;
        std::uint64_t key = pairKey(*ca, *cb);
        for (const KinematicPair& k : physics->kinematicFound_)
            if (k.key == key) return true;  // a kinematic pair seen from its other side
        physics->kinematicFound_.push_back({key, ca, cb, true});
        return true;
    }
};

// Finds the current overlaps of kinematic bodies from scratch, then compares them with those of
// the last step to tell which began, stayed or ended.
void Physics::updateKinematicTriggers() {
    kinematicFound_.clear();
    KinematicQuery q;
    q.physics = this;
    for (RigidBody* rb : bodies_) {
        if (rb->bodyType_ != BodyType::Kinematic || !rb->body_) continue;
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            // The box encloses the shape at its pose after the step. It only preselects
            // candidates; KinematicQuery makes the exact test.
            f->GetShape()->ComputeAABB(&box, rb->body_->GetTransform(), 0);
            q.fixture = f;
            world_->QueryAABB(&q, box);
        }
    }
    if (kinematicFound_.empty() && kinematicPairs_.empty()) return;
    // The merge needs both lists ordered by key. kinematicPairs_ already is, being the sorted
    // result of an earlier step from which entries were at most erased.
    std::sort(kinematicFound_.begin(), kinematicFound_.end(),
              [](const KinematicPair& x, const KinematicPair& y) { return x.key < y.key; });
    auto emit = [this](const KinematicPair& k, Event::Kind kind) { kinematicEvent(k, kind); };
    // Merge the sorted lists: new pairs begin, kept pairs stay, lost pairs end.
    std::size_t i = 0, j = 0;
    // With old keys {1, 3} and found keys {3, 5}, this emits End for 1, Stay for 3 and Begin for
    // 5.
    while (i < kinematicPairs_.size() || j < kinematicFound_.size()) {
        if (j == kinematicFound_.size() || (i < kinematicPairs_.size() && kinematicPairs_[i].key < kinematicFound_[j].key)) {
            emit(kinematicPairs_[i++], Event::End);
        } else if (i == kinematicPairs_.size() || kinematicFound_[j].key < kinematicPairs_[i].key) {
            emit(kinematicFound_[j++], Event::Begin);
        } else {
            emit(kinematicFound_[j++], Event::Stay);
            ++i;
        }
    }
    // The found pairs become the reference for the next step; the old buffer is reused then.
    kinematicPairs_.swap(kinematicFound_);
}

// Records a trigger event of a kinematic overlap (they carry no points).
void Physics::kinematicEvent(const KinematicPair& k, std::uint8_t kind) {
    // Goes into the same queue as Box2D's contacts, so both kinds are delivered together by
    // dispatchEvents.
    Event& e = events_.emplace_back();
    e.kind = static_cast<Event::Kind>(kind);
    e.trigger = true;
    e.a = k.a;
    e.b = k.b;
    e.bodyA = k.a->attached_;
    e.bodyB = k.b->attached_;
    e.pointCount = 0;
}

// A shape leaving the world ends its kinematic trigger overlaps.
void Physics::endKinematicPairs(const Collider& c) {
    for (std::size_t i = 0; i < kinematicPairs_.size();) {
        const KinematicPair& k = kinematicPairs_[i];
        if (k.a == &c || k.b == &c) {
            // Recorded before the erase, because k refers to the element being removed. The index
            // then stays put, since the next pair slides into this slot.
            kinematicEvent(k, Event::End);
            kinematicPairs_.erase(kinematicPairs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void Physics::collectStays() {
    // Sorted by address solely so that the binary search below works.
    std::sort(begun_.begin(), begun_.end());
    // A contact that touches and did not begin in this step is a Stay. Sleeping pairs are
    // included, as their contacts remain in the list.
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        if (!begun_.empty() && std::binary_search(begun_.begin(), begun_.end(), c)) continue;
        recordContact(c, Event::Stay);
    }
    begun_.clear();
}

void Physics::dispatchEvents() {
    // Callbacks may make more events (shapes leaving the world); those wait
    // for the next step.
    dispatching_.swap(events_);
    // Enters go out first, then stays, then exits, regardless of the order in which they were
    // recorded.
    for (int pass : {Event::Begin, Event::Stay, Event::End})
        for (Event& e : dispatching_)
            if (e.kind == pass) {
                // Each event is told twice, first to A's side and then to B's.
                deliver(e, false);
                deliver(e, true);
            }
    dispatching_.clear();
}

void Physics::deliver(Event& e, bool sideB) {
    // These are references into the event, not copies: when a callback destroys a component,
    // forget nulls the event's pointers and the checks below see it at once.
    Collider*& ours = sideB ? e.b : e.a;
    Collider*& other = sideB ? e.a : e.b;
    RigidBody*& ourBody = sideB ? e.bodyB : e.bodyA;
    // Once either collider has been destroyed, neither side hears of the event, not even of an
    // End.
    if (!ours || !other) return;
    // An earlier callback may have taken either shape out of the world.
    if (e.kind != Event::End && (!ours->fixture_ || !other->fixture_)) return;

    // One Collision object is reused and refilled for each side, so a callback that wants to keep
    // it must copy it.
    if (!e.trigger) {
        scratch_.collider = other;
        scratch_.otherCollider = ours;
        scratch_.gameObject = &other->gameObject();
        scratch_.rigidbody = sideB ? e.bodyA : e.bodyB;
        scratch_.relativeVelocity = sideB ? -e.relativeVelocity : e.relativeVelocity;
        scratch_.contacts.clear();
        // Box2D's normal points from A to B, while receivers expect it from the other collider
        // toward theirs. For A's side the other is B, hence the minus sign.
        Vec2 n = sideB ? e.normal : -e.normal;
        for (int i = 0; i < e.pointCount; ++i) scratch_.contacts.push_back({e.points[i], n, e.separations[i]});
    }

    // The collider's object, then its body's object. A callback may destroy
    // anything: `ours`, `ourBody` and `other` read null once their component
    // is gone (and a component goes before its object).
    GameObject* targets[2] = {&ours->gameObject(), nullptr};
    // When collider and body share an object, the second target stays empty so its components are
    // not called twice.
    if (ourBody && &ourBody->gameObject() != targets[0]) targets[1] = &ourBody->gameObject();
    for (int t = 0; t < 2; ++t) {
        GameObject* target = targets[t];
        if (!target) continue;
        // Walks by index and fetches the list again each round, because a callback may add or
        // remove components and invalidate an iterator.
        for (std::size_t i = 0;; ++i) {
            // Checked before target is touched: the collider vouches for the first object and the
            // body for the second.
            if (!other || !(t == 0 ? ours != nullptr : ourBody != nullptr)) return;
            const auto& comps = target->components();
            if (i >= comps.size()) break;
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (e.trigger) {
                switch (e.kind) {
                    case Event::Begin: c->onTriggerEnter(*other); break;
                    case Event::Stay: c->onTriggerStay(*other); break;
                    case Event::End: c->onTriggerExit(*other); break;
                }
            } else {
                switch (e.kind) {
                    case Event::Begin: c->onCollisionEnter(scratch_); break;
                    case Event::Stay: c->onCollisionStay(scratch_); break;
                    case Event::End: c->onCollisionExit(scratch_); break;
                }
            }
        }
    }
}

// A collider or body is being destroyed: events waiting to be delivered stop
// naming it.
void Physics::forget(const void* p) {
    // Kinematic pairs naming the destroyed component are dropped without an End event of their
    // own.
    std::erase_if(kinematicPairs_, [p](const KinematicPair& k) { return k.a == p || k.b == p; });
    for (std::vector<Event>* list : {&events_, &dispatching_})
        for (Event& e : *list) {
            if (e.a == p) e.a = nullptr;
            if (e.b == p) e.b = nullptr;
            if (e.bodyA == p) e.bodyA = nullptr;
            if (e.bodyB == p) e.bodyB = nullptr;
        }
}

// ---------------------------------------------------------------------------
// Queries

namespace {

// Bit n of the mask stands for layer n: a collider on layer 3 passes a mask of 8.
bool inMask(const Collider& c, std::uint32_t mask) {
    return (mask >> clampLayer(c.gameObject().layer())) & 1u;
}

// Works in two modes: with `all` set it gathers every match, otherwise it stops at the first.
// Triggers are included.
struct PointQuery : b2QueryCallback {
    b2Vec2 point;
    std::uint32_t mask;
    std::vector<Collider*>* all = nullptr;
    Collider* first = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        Collider* c = colliderOf(f);
        // Box2D hands over fixtures whose bounding box meets the query box, so the point is tested
        // against the real shape.
        if (!c || !inMask(*c, mask) || !f->TestPoint(point)) return true;
        if (all) {
            all->push_back(c);
            return true;
        }
        first = c;
        return false;
    }
};

struct CircleQuery : b2QueryCallback {
    b2CircleShape circle;
    b2Transform xf;
    std::uint32_t mask;
    Collider* first = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        Collider* c = colliderOf(f);
        if (!c || !inMask(*c, mask)) return true;
        // A circle near a box's corner can overlap its bounds without touching it, so the shapes
        // themselves are compared.
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
        first = c;
        return false;
    }
};

struct RayQuery : b2RayCastCallback {
    std::uint32_t mask;
    Collider* collider = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
        Collider* c = colliderOf(f);
        // Returning -1 makes Box2D go on as if this fixture were not there, so rays pass through
        // triggers and masked-out layers.
        if (!c || f->IsSensor() || !inMask(*c, mask)) return -1;
        collider = c;
        point = p;
        normal = n;
        fraction = frac;
        // Clips the ray to this hit. Later reports can then only be nearer, so the last one stored
        // is the closest.
        return frac;
    }
};

}  // namespace

// If several shapes cover the point, the result is whichever Box2D reports first; no order is
// promised.
Collider* Physics::overlapPoint(Vec2 point, std::uint32_t layerMask) const {
    PointQuery q;
    q.point = toB2(point);
    q.mask = layerMask;
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.point + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
    return q.first;
}

// Matches are appended; existing entries in `out` are kept.
void Physics::overlapPointAll(Vec2 point, std::vector<Collider*>& out, std::uint32_t layerMask) const {
    PointQuery q;
    q.point = toB2(point);
    q.mask = layerMask;
    q.all = &out;
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.point + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
}

Collider* Physics::overlapCircle(Vec2 centre, float radius, std::uint32_t layerMask) const {
    CircleQuery q;
    // A radius of zero still tests as a tiny circle.
    q.circle.m_radius = std::max(radius, 1e-4f);
    q.xf.Set(toB2(centre), 0);
    q.mask = layerMask;
    b2AABB box;
    box.lowerBound = toB2(centre) - b2Vec2(radius, radius);
    box.upperBound = toB2(centre) + b2Vec2(radius, radius);
    world_->QueryAABB(&q, box);
    return q.first;
}

// Finds the nearest non-trigger shape along the ray. Box2D reports no hit for a circle or polygon
// that the ray starts inside. On a miss, `hit` is left untouched.
bool Physics::raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit, std::uint32_t layerMask) const {
    Vec2 d = direction.normalized();
    if (d == Vec2{} || distance <= 0) return false;
    RayQuery q;
    q.mask = layerMask;
    world_->RayCast(&q, toB2(origin), toB2(origin + d * distance));
    if (!q.collider) return false;
    hit.collider = q.collider;
    hit.point = fromB2(q.point);
    hit.normal = fromB2(q.normal);
    // The direction has unit length, so the fraction scales directly: 0.25 of a distance of 8 is
    // 2.
    hit.distance = q.fraction * distance;
    return true;
}

// ---------------------------------------------------------------------------
// Debug view

void Physics::debugShapes(std::vector<DebugShape>& out) const {
    // Shapes are appended to `out`, and colliders without a fixture are skipped.
    for (const Collider* c : colliders_) {
        const b2Fixture* f = c->fixture_;
        if (!f) continue;
        const b2Body* b = f->GetBody();
        const b2Transform& xf = b->GetTransform();
        DebugShape s;
        // The first match decides the colour: a trigger shows as a trigger whatever its body, and
        // sleep matters only for dynamic bodies.
        if (f->IsSensor()) s.colour = {1.0f, 0.8f, 0.2f, 1};
        else if (b->GetType() == b2_staticBody) s.colour = {0.5f, 0.9f, 0.5f, 1};
        else if (b->GetType() == b2_kinematicBody) s.colour = {0.5f, 0.6f, 1.0f, 1};
        else if (!b->IsAwake()) s.colour = {0.6f, 0.6f, 0.6f, 1};
        else s.colour = {1.0f, 0.6f, 0.7f, 1};
        if (f->GetType() == b2Shape::e_polygon) {
            auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
            s.kind = DebugShape::Kind::Polygon;
            for (int i = 0; i < poly->m_count; ++i) s.points.push_back(fromB2(b2Mul(xf, poly->m_vertices[i])));
        } else if (f->GetType() == b2Shape::e_circle) {
            auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
            s.kind = DebugShape::Kind::Circle;
            s.radius = circle->m_radius;
            b2Vec2 centre = b2Mul(xf, circle->m_p);
            // The rim point lies on the body's own x axis, so it turns with the body.
            s.points = {fromB2(centre), fromB2(centre + circle->m_radius * xf.q.GetXAxis())};
        } else {
            continue;
        }
        out.push_back(std::move(s));
    }
    for (const Joint* j : joints_) {
        b2Joint* bj = j->joint_;
        if (!bj) continue;
        Color colour = bj->GetType() == e_revoluteJoint ? Color{0.3f, 0.9f, 0.9f, 1} : Color{0.5f, 0.8f, 0.8f, 1};
        Vec2 a = fromB2(bj->GetAnchorA()), b = fromB2(bj->GetAnchorB());
        // Draws a chain from A's centre of mass through both anchors to B's. The middle piece has
        // no length while the anchors coincide, so a visible one shows the joint being pulled
        // apart.
        out.push_back({DebugShape::Kind::Segment, {fromB2(bj->GetBodyA()->GetWorldCenter()), a}, 0, colour});
        out.push_back({DebugShape::Kind::Segment, {a, b}, 0, colour});
        out.push_back({DebugShape::Kind::Segment, {b, fromB2(bj->GetBodyB()->GetWorldCenter())}, 0, colour});
        out.push_back({DebugShape::Kind::Point, {a}, 0, colour});
    }
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        // Triggers are left out because they have no contact points to draw.
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            Vec2 p = fromB2(wm.points[i]);
            out.push_back({DebugShape::Kind::Point, {p}, 0, {1, 0.2f, 0.2f, 1}});
            out.push_back({DebugShape::Kind::Segment, {p, p + fromB2(wm.normal) * 0.3f}, 0, {1, 1, 0.2f, 1}});
        }
    }
}

}  // namespace vx
