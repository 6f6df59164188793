// The physics service: one simulated world per game world (get it with
// world.service<Physics>()). It steps in the world's fixed step, writes body
// poses to transforms, delivers contact and trigger callbacks, breaks joints,
// and owns the layer collision matrix and the per-pair switches.
//
// Settings come from assets/physics.json:
//   "gravity": [x, y]                      default (0, -9.81); finite numbers
//   "collideAll": true                     start from "every layer pair collides"
//                                          (false: no pair collides)
//   "ignore": [["A", "B"], ...]            layer pairs that do not collide
//   "collide": [["A", "B"], ...]           layer pairs that do (after "ignore")
//   "velocityIterations": 8, "positionIterations": 3   (1..1000)
// Layers are named or numbered; names come from the file's "layers" array.
// Switching a layer pair or a collider pair off at run time also ends the
// contacts already made (their exit callbacks come after the next step).
//
// One fixed step (fixedStep):
//   1. joints waiting for their bodies enter the world; pending moves apply;
//   2. the simulation steps (8 velocity, 3 position iterations);
//   3. every moving body writes its world pose to its transform (parents first);
//   4. contact callbacks: enter, then stay (every step while touching, not on
//      the step of the enter), then exit — collisions and triggers alike;
//   5. joints whose reaction force exceeds their break force break.
// Callbacks run after the step, so they may do anything: destroy or deactivate
// objects, add forces, change layers or switch pairs.
//
// Which pairs report: any pair with a dynamic body; a trigger on or against a
// kinematic body also against static and kinematic shapes. Two static shapes
// never report, nor do solid (non-trigger) kinematic-static pairs.
//
// Writing a transform teleports the bodies at and below the object, keeping
// their poses relative to it; a layer change re-filters the object's contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/service.h"
#include "platform/physics/collider.h"
#include "platform/physics/debug_draw.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace vx {

struct JointFactory;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

class Physics : public Service {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    explicit Physics(World& world);
    ~Physics() override;

    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 g);
    int velocityIterations() const { return velocityIterations_; }
    int positionIterations() const { return positionIterations_; }
    void setIterations(int velocity, int position);

    // Layer collision matrix (layers 0..31).
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    // Per collider pair; forgotten when either collider is destroyed.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;
    // Bit mask of the layers that `layer` collides with.
    std::uint32_t collisionMask(int layer) const { return layer >= 0 && layer < 32 ? matrix_[layer] : 0; }

    // --- Queries (triggers included; layerMask selects object layers) -------
    Collider* overlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers) const;
    void overlapPointAll(Vec2 point, std::vector<Collider*>& out, std::uint32_t layerMask = kAllLayers) const;
    Collider* overlapCircle(Vec2 centre, float radius, std::uint32_t layerMask = kAllLayers) const;
    // The nearest hit along `direction` within `distance`, ignoring triggers.
    bool raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit& hit,
                 std::uint32_t layerMask = kAllLayers) const;

    // --- Debug view (the renderer draws the shapes while debugDraw is on) ------
    bool debugDraw() const { return debugDraw_; }
    void setDebugDraw(bool on) { debugDraw_ = on; }
    // Colliders, joints and the last step's contact points (appended to `out`).
    void debugShapes(std::vector<DebugShape>& out) const;

    // --- Counts (tests, diagnostics) ----------------------------------------
    int bodyCount() const;
    int jointCount() const;
    int contactCount() const;  // touching contacts

    // --- Service hooks ---------------------------------------------------------
    void fixedStep(float dt) override;
    void transformWritten(GameObject& object) override;
    void layerChanged(GameObject& object) override;

private:
    friend class RigidBody;
    friend class Collider;
    friend class Joint;
    friend struct JointFactory;

    struct Event;
    struct Listener;
    struct KinematicQuery;

    void loadSettings();
    b2Body* groundBody();

    // Bodies, colliders and joints report in (live) and out.
    template <class T>
    static void addLive(std::vector<T*>& list, T& item);
    template <class T>
    static bool removeLive(std::vector<T*>& list, T& item);
    void addBody(RigidBody& rb);
    void removeBody(RigidBody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);

    // Collider fixtures.
    static bool wantsWorld(const Collider& c);
    static RigidBody* findBodyFor(const Collider& c);
    void attachCollider(Collider& c);
    void detachCollider(Collider& c);
    void rebuildFixture(Collider& c);
    b2Fixture* createFixture(Collider& c, b2Body* body);
    bool placementChanged(const Collider& c, const b2Body* body) const;
    void reattachBelow(GameObject& object);
    void refilter(Collider& c);
    void refilterLayers(int a, int b);
    bool shouldCollide(const Collider& a, const Collider& b) const;
    void forgetPairs(Collider& c);

    // Joints.
    void createJoint(Joint& j);
    void destroyJoint(Joint& j);
    void createPendingJoints();
    void updateSprings();
    void checkJointBreaks(float dt);

    // Stepping.
    void applyMoves(float dt);
    void restoreMoves();
    void writePoses();
    void recordContact(b2Contact* contact, int kind);
    void collectStays();
    void dispatchEvents();
    void deliver(Event& e, bool sideB);
    void forget(const void* colliderOrBody);
    void teleport(RigidBody& rb);
    void updateKinematicTriggers();
    void endKinematicPairs(const Collider& c);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    Vec2 gravity_{0, -9.81f};
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    bool debugDraw_ = false;
    bool stepping_ = false;
    bool jointsDirty_ = false;
    bool orderDirty_ = false;
    bool springsDirty_ = false;  // a mass or spring setting changed
    bool gravityRefused_ = false;  // a non-finite gravity was logged
    float lastDt_ = 0.02f;

    std::uint32_t matrix_[32];
    std::unordered_set<std::uint64_t> ignoredPairs_;

    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    std::vector<Ref<RigidBody>> moved_;

    // Contact events: begins and ends recorded inside the step (and ends from
    // shapes leaving the world between steps), stays collected after it.
    // Buffers keep their capacity from step to step.
    std::vector<Event> events_;
    std::vector<Event> dispatching_;
    std::vector<b2Contact*> begun_;
    std::vector<GameObject*> walk_;
    std::vector<Ref<Joint>> breaking_;
    Collision scratch_;

    // Box2D makes no contacts between two bodies that are not dynamic, so
    // the overlaps of triggers with kinematic bodies against static and
    // kinematic shapes are found here (sorted by pair key).
    struct KinematicPair {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool seen;
    };
    // Records a Begin, Stay or End event (Event::Kind, defined with Event) of a pair.
    void kinematicEvent(const KinematicPair& k, std::uint8_t kind);
    std::vector<KinematicPair> kinematicPairs_;
    std::vector<KinematicPair> kinematicFound_;
};

}  // namespace vx
