// One frame of the brawl arena (the player against three enemies, 68 rigid
// bodies) on the virtual clock, against the physics step alone on the same
// world. The arena is a match scene: the frame includes the GUI controller,
// the HUD, slow motion and zoom, and the follow camera; the fight is started
// as a player starts it, by a click on the mission panel's start button and
// the countdown (bench/fight.h, which checks that the panel is gone, time
// runs and the fighters move). The fighters are made unkillable so the fight
// goes on for as long as the benchmark runs, and the player is steered at
// the nearest enemy through the joystick axes, as the autoplay bot would.
//
//   BM_BrawlFrame        a whole frame (1/60 s: on average 0.83 fixed steps),
//                        no render target, as in tests
//   BM_BrawlFrameDrawn   the same with the 1280x720 offscreen target that
//                        headless runs draw into every frame
//   BM_BrawlPhysicsStep  Physics::fixedStep(0.02) alone (the simulation step,
//                        pose write-back and the contact callbacks it
//                        delivers), timed alone between untimed frames so
//                        that it steps the same live fight, not fighters at rest
//   BM_BrawlObjectChurn  not a timing: objects created and destroyed per frame
//                        of the fight (by instance id), and how many pooled
//                        effects and texts were lent out per second of it
//
// The arena holds the effect pools, the text pools and the combat sounds
// (Match/Effects, Match/Audio), so every frame figure includes them.
//
// The "step_ratio" counter of the frame benchmarks is their time per frame
// over the physics step's time, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "fight.h"
#include "fx/CreateObjectPooling.h"
#include "fx/SkillTextManager.h"
#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"

namespace {

double gStepSeconds = 0;  // the physics step's time, once measured

using benchfight::options;
using benchfight::steerPlayer;

// Loads the brawl and starts its fight through the start button.
void setUp(vx::World& w, bool drawn) {
    if (drawn) w.service<vx::RenderService>().openOffscreen();
    if (const std::string wrong = benchfight::startFight(w); !wrong.empty()) {
        std::fprintf(stderr, "bench_brawl: %s\n", wrong.c_str());
        std::exit(1);
    }
}

void frames(benchmark::State& state, bool drawn) {
    vx::World w(options());
    setUp(w, drawn);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        steerPlayer(w);
        w.frame(1 / 60.0f);
    }
    double perFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["bodies"] = w.service<vx::Physics>().bodyCount();
    if (gStepSeconds > 0) state.counters["step_ratio"] = perFrame / gStepSeconds;
}

void BM_BrawlPhysicsStep(benchmark::State& state) {
    vx::World w(options());
    setUp(w, false);
    auto& physics = w.service<vx::Physics>();
    double total = 0;
    for (auto _ : state) {
        steerPlayer(w);
        w.frame(1 / 60.0f);
        auto t0 = std::chrono::steady_clock::now();
        physics.fixedStep(w.time().fixedDeltaTime());
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        total += t;
    }
    gStepSeconds = total / double(state.iterations());
    state.counters["bodies"] = physics.bodyCount();
}
BENCHMARK(BM_BrawlPhysicsStep)->UseManualTime();

void BM_BrawlFrame(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_BrawlFrame);

void BM_BrawlFrameDrawn(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_BrawlFrameDrawn);

void collectIds(const vx::GameObject& o, std::set<int>& out) {
    out.insert(o.instanceId());
    for (const vx::GameObject* c : o.children()) collectIds(*c, out);
}

std::set<int> objectIds(vx::World& w) {
    std::set<int> ids;
    for (const vx::GameObject* r : w.roots()) collectIds(*r, ids);
    return ids;
}

// Every pooled effect and text entry of the scene.
std::vector<vx::GameObject*> pooled(vx::World& w) {
    std::vector<vx::GameObject*> out;
    for (CreateObjectPooling* p : w.findObjectsOfType<CreateObjectPooling>())
        for (auto& e : p->objectsPool) out.push_back(e.get());
    for (SkillTextManager* t : w.findObjectsOfType<SkillTextManager>())
        for (auto& e : t->Gos) out.push_back(e.get());
    return out;
}

void BM_BrawlObjectChurn(benchmark::State& state) {
    vx::World w(options());
    setUp(w, false);
    std::vector<vx::GameObject*> entries = pooled(w);
    std::set<int> before = objectIds(w);
    std::vector<bool> wasActive;
    for (vx::GameObject* e : entries) wasActive.push_back(e && e->activeSelf());
    double created = 0, destroyed = 0, lent = 0, frames = 0;
    for (auto _ : state) {
        steerPlayer(w);
        w.frame(1 / 60.0f);
        std::set<int> after = objectIds(w);
        for (int id : after) created += before.count(id) ? 0 : 1;
        for (int id : before) destroyed += after.count(id) ? 0 : 1;
        before = std::move(after);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool active = entries[i] && entries[i]->activeSelf();
            if (active && !wasActive[i]) ++lent;
            wasActive[i] = active;
        }
        ++frames;
    }
    state.counters["created_per_frame"] = created / frames;
    state.counters["destroyed_per_frame"] = destroyed / frames;
    state.counters["lent_per_s"] = lent / (frames / 60.0);
    state.counters["pooled"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_BrawlObjectChurn)->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
