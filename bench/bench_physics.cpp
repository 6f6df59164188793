// Ten ragdolls of 15 boxes (fixed and hinge joints) falling onto a floor and
// tumbling for 10 simulated seconds in 0.02 s steps, pushed once a second:
// built from our components in a World scene, against the same bodies,
// shapes, mass data, joints and filters made with raw Box2D calls. Prints the
// ratio of the two (ours / raw) and the heap allocations per steady step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <new>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "ragdoll.h"

namespace {
// Every global new in the binary adds to this, the benchmark library's own included, so a reader
// takes the difference of two loads around the stretch it measures.
std::atomic<long> gAllocations{0};
double gRatio = 0;
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using vxbench::ragdollParts;

constexpr int kRagdolls = 10;
constexpr int kSteps = 500;  // 10 s
constexpr float kStep = 0.02f;
constexpr int kFirstLayer = 8;

std::string name(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "R%d", i);
    return buf;
}
// Columns 5 units apart at three staggered heights: ragdoll 0 starts at (-22.5, 5), ragdoll 4 at
// (-2.5, 7.5), ragdoll 9 at (22.5, 5).
vx::Vec2 startOf(int i) { return {-22.5f + 5.0f * i, 5.0f + 2.5f * (i % 3)}; }
float rotationOf(int i) { return 25.0f * i; }
// The push each torso gets once a second (an impulse).
vx::Vec2 pushOf(int i, int second) {
    // Depends on nothing but the two indices, so both simulations get the same pushes. The upward
    // part stays between 1 and 7; ragdoll 0 gets (6, 4) at second 0.
    float a = 0.7f * i + 1.3f * second;
    return {6 * std::cos(a), 4 + 3 * std::sin(a)};
}

// --- Ours ----------------------------------------------------------------------

struct Ours {
    vx::World world;
    std::vector<vx::RigidBody*> torsos;

    Ours() {
        vx::Physics& physics = world.service<vx::Physics>();
        // Turns off collisions between parts of the same ragdoll; Raw does this with a negative
        // filter group.
        for (int i = 0; i < kRagdolls; ++i) physics.ignoreLayerCollision(kFirstLayer + i, kFirstLayer + i);
        std::string scene = R"({"objects": [{"name": "Floor", "transform": {"position": [0, -5]},
            "components": [{"type": "BoxCollider", "size": [100, 1]}]})";
        for (int i = 0; i < kRagdolls; ++i) {
            scene += ", ";
            scene += vxbench::ragdollJson(name(i), startOf(i), rotationOf(i), kFirstLayer + i);
        }
        scene += "]}";
        vx::loadSceneFromString(world, scene);
        for (int i = 0; i < kRagdolls; ++i)
            torsos.push_back(world.find(name(i))->getComponent<vx::RigidBody>());
    }
    int touching() { return world.service<vx::Physics>().contactCount(); }
    void step(int n) {
        // 50 steps of 0.02 s make a second: pushes fall on steps 0, 50 and so on up to 450, ten
        // per run, each before the world advances.
        if (n % 50 == 0)
            for (int i = 0; i < kRagdolls; ++i) torsos[i]->addForce(pushOf(i, n / 50), vx::ForceMode::Impulse);
        world.frame(kStep);
    }
};

// --- Raw Box2D -------------------------------------------------------------------

float centreInertia(const b2Body* b) {
    // GetInertia is about the body's origin; the parallel axis theorem takes off m * |c|^2 to get
    // it about the centre of mass. With the mass data set in Raw, c is zero and the result is
    // 0.31.
    b2Vec2 c = b->GetLocalCenter();
    return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

struct Raw {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> torsos;

    Raw() {
        b2BodyDef floorDef;
        floorDef.position.Set(0, -5);
        b2Body* floor = world.CreateBody(&floorDef);
        b2PolygonShape floorShape;
        floorShape.SetAsBox(50, 0.5f);
        b2FixtureDef floorFix;
        floorFix.shape = &floorShape;
        floorFix.friction = 0.4f;
        floor->CreateFixture(&floorFix);

        const auto& parts = ragdollParts();
        for (int r = 0; r < kRagdolls; ++r) {
            vx::Vec2 at = startOf(r);
            float angle = rotationOf(r) * vx::kDeg2Rad;
            b2Rot rot(angle);
            std::vector<b2Body*> bodies;
            for (const auto& p : parts) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                // Part centres are given relative to the ragdoll's start, so they are rotated
                // about it and the figure turns as one rigid whole.
                def.position = b2Vec2(at.x, at.y) + b2Mul(rot, b2Vec2(p.centre.x, p.centre.y));
                def.angle = angle;
                def.angularDamping = 0.05f;
                b2Body* b = world.CreateBody(&def);
                b2PolygonShape shape;
                shape.SetAsBox(p.size.x / 2, p.size.y / 2);
                b2FixtureDef fix;
                fix.shape = &shape;
                fix.density = 1;
                fix.friction = 0.4f;
                // Fixtures sharing a negative group never collide. The groups run from -1 to -10;
                // the + 1 keeps ragdoll 0 off group 0, which means no group.
                fix.filter.groupIndex = static_cast<int16>(-(r + 1));
                b->CreateFixture(&fix);
                // Replaces the mass that the density gave: mass 1, centre at the origin, inertia
                // 0.31. It has to come after CreateFixture, which recomputes the mass for a
                // fixture with density.
                b2MassData md{1.0f, b2Vec2(0, 0), 0.31f};
                b->SetMassData(&md);
                bodies.push_back(b);
            }
            for (std::size_t i = 1; i < parts.size(); ++i) {
                const auto& p = parts[i];
                b2Body* a = bodies[i];
                b2Body* b = bodies[p.parent];
                // The joint point in each part's own frame. Plain subtraction is enough because
                // every part starts at the ragdoll's angle.
                b2Vec2 localA(p.joint.x - p.centre.x, p.joint.y - p.centre.y);
                const auto& q = parts[p.parent];
                b2Vec2 localB(p.joint.x - q.centre.x, p.joint.y - q.centre.y);
                b2WeldJointDef weld;
                weld.bodyA = a;
                weld.bodyB = b;
                weld.localAnchorA = localA;
                weld.localAnchorB = localB;
                // Reduced inertia of the pair: 0.31 * 0.31 / 0.62 = 0.155.
                float ia = centreInertia(a), ib = centreInertia(b), in = ia * ib / (ia + ib);
                float omega = 2 * vx::kPi * p.frequency;
                // Spring constants from the frequency with damping ratio 1: at frequency 1, omega
                // is 6.28, stiffness about 6.12 and damping about 1.95. A frequency of 0 gives
                // stiffness 0, which Box2D treats as a rigid weld.
                weld.stiffness = in * omega * omega;
                weld.damping = 2 * in * 1.0f * omega;
                world.CreateJoint(&weld);
                if (p.hinge) {
                    b2RevoluteJointDef hinge;
                    hinge.bodyA = a;
                    hinge.bodyB = b;
                    hinge.localAnchorA = localA;
                    hinge.localAnchorB = localB;
                    hinge.enableLimit = true;
                    // The limits apply to bodyB's angle minus bodyA's, that is the parent relative
                    // to the part; swapping the bodies would mirror the range.
                    hinge.lowerAngle = -10 * vx::kDeg2Rad;
                    hinge.upperAngle = 43 * vx::kDeg2Rad;
                    world.CreateJoint(&hinge);
                }
            }
            torsos.push_back(bodies[0]);
        }
    }
    int touching() {
        int n = 0;
        // The list also holds pairs whose bounding boxes merely overlap; those not touching add 0.
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
        return n;
    }
    void step(int n) {
        if (n % 50 == 0)
            for (int i = 0; i < kRagdolls; ++i) {
                vx::Vec2 p = pushOf(i, n / 50);
                torsos[i]->ApplyLinearImpulseToCenter(b2Vec2(p.x, p.y), true);
            }
        world.Step(kStep, 8, 3);
    }
};

// Sim needs a default constructor, step(int) and torsos. Each iteration builds a fresh one, so
// every timed run starts from the same fall at step 0; building and deleting it stay outside the
// timing.
template <class Sim>
void run(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* sim = new Sim();
        state.ResumeTiming();
        for (int n = 0; n < kSteps; ++n) sim->step(n);
        state.PauseTiming();
        benchmark::DoNotOptimize(sim->torsos[0]);
        delete sim;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_RagdollsRawBox2D(benchmark::State& state) { run<Raw>(state); }
void BM_RagdollsComponents(benchmark::State& state) { run<Ours>(state); }
BENCHMARK(BM_RagdollsRawBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RagdollsComponents)->Unit(benchmark::kMillisecond);

// Both worlds in turn, many rounds: the ratio of the fastest round of each,
// so that load from elsewhere on the machine hits both alike.
void BM_RagdollRatio(benchmark::State& state) {
    double bestRaw = 1e30, bestOurs = 1e30;
    // Touching contacts summed over the steps: the two worlds do the same work.
    double contactsRaw = 0, contactsOurs = 0;
    for (auto _ : state) {
        // The simulations run with the timer paused, so the time the table shows for this
        // benchmark says nothing about them; the results are in the counters.
        state.PauseTiming();
        for (int round = 0; round < 2; ++round) {
            // Takes ownership of sim. Construction happens before t0 and deletion after t1, so
            // just the steps are timed.
            auto timeOne = [](auto* sim, double& contacts) {
                auto t0 = std::chrono::steady_clock::now();
                for (int n = 0; n < kSteps; ++n) sim->step(n);
                auto t1 = std::chrono::steady_clock::now();
                // Overwritten on each call, so the counters end up with the contacts touching
                // after the last step of the latest run.
                contacts = sim->touching();
                delete sim;
                return std::chrono::duration<double, std::milli>(t1 - t0).count();
            };
            if (round == 0) bestRaw = std::min(bestRaw, timeOne(new Raw(), contactsRaw));
            else bestOurs = std::min(bestOurs, timeOne(new Ours(), contactsOurs));
        }
        state.ResumeTiming();
    }
    state.counters["raw_ms"] = bestRaw;
    state.counters["components_ms"] = bestOurs;
    state.counters["ratio"] = bestOurs / bestRaw;
    state.counters["raw_contacts_at_end"] = contactsRaw;
    state.counters["components_contacts_at_end"] = contactsOurs;
    gRatio = bestOurs / bestRaw;
}
BENCHMARK(BM_RagdollRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

// Heap allocations per step once the ragdolls are down and tumbling.
void BM_RagdollAllocationsPerStep(benchmark::State& state) {
    Ours sim;
    // Steps 0 to 199 (4 s) are warm-up; the counted stretch is steps 200 to 499, with the pushes
    // at 200, 250 and so on included.
    for (int n = 0; n < 200; ++n) sim.step(n);
    double perStep = 0;
    for (auto _ : state) {
        long before = gAllocations.load();
        for (int n = 200; n < kSteps; ++n) sim.step(n);
        perStep = static_cast<double>(gAllocations.load() - before) / (kSteps - 200);
    }
    state.counters["allocs_per_step"] = perStep;
}
// One iteration only: sim is not rebuilt, so a second would replay step numbers 200 to 499 on a
// world already past them.
BENCHMARK(BM_RagdollAllocationsPerStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (gRatio > 0) std::printf("ratio components / raw Box2D (best of alternating rounds): %.3f (target <= 1.15)\n", gRatio);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
