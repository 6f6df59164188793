// One frame of a brawl: the player and three enemies (each a 16-part stick
// fighter with its movement controller, hit handlers, health and, for the
// enemies, the enemy driver) in a walled box with a floor and gravity, on the
// virtual clock (one 0.02 s physics step per frame). Baseline measured in the
// same run: the physics step alone (the service's fixedStep, contact
// callbacks included) on the same scene. Prints the ratio frame / step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../tests/support/fighter_rig_json.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "state/BadLogic.h"

namespace {

using fightertest::json;
using fightertest::Rig;

double gFrame = 0, gStep = 0;

std::unique_ptr<vx::World> brawl() {
    vx::WorldOptions o;
    o.assetDir = std::string(VORLIX_ASSET_DIR) + "/../tests/fighter_assets";
    auto w = std::make_unique<vx::World>(o);
    BadLogic::resetToDefaults();
    std::vector<json> objects{fightertest::guiManager()};
    Rig player;
    player.x = -8;
    player.y = -7;
    player.health = 1000000;  // the brawl goes on for the whole measurement
    objects.push_back(fightertest::fighter(player));
    for (int i = 0; i < 3; ++i) {
        Rig e;
        e.name = "E" + std::to_string(i);
        e.player = false;
        e.x = 2.0f + 7.0f * i;
        e.y = -7;
        e.health = 1000000;
        e.driver = "EnemyMovement";
        e.autoAttack = true;
        objects.push_back(fightertest::fighter(e));
    }
    auto wall = [](const char* name, float x, float y, float w, float h) {
        return json{{"name", name},
                    {"tag", "platform"},
                    {"layer", "Platform"},
                    {"transform", {{"position", {x, y}}}},
                    {"components", json::array({{{"type", "BoxCollider"}, {"size", {w, h}}}})}};
    };
    objects.push_back(wall("Floor", 0, -12, 60, 1));
    objects.push_back(wall("Ceiling", 0, 12, 60, 1));
    objects.push_back(wall("Left", -26, 0, 1, 24));
    objects.push_back(wall("Right", 26, 0, 1, 24));
    json scene = {{"objects", objects}};
    w->loadSceneFromString(scene.dump(), "brawl");
    w->service<vx::Physics>().setGravity({0, -9.81f});
    // Into the fight before measuring.
    w->advanceFrames(150, 0.02f);
    return w;
}

void BM_BrawlFrame(benchmark::State& state) {
    auto w = brawl();
    for (auto _ : state) w->frame(0.02f);
}

void BM_PhysicsStepAlone(benchmark::State& state) {
    auto w = brawl();
    auto& physics = w->service<vx::Physics>();
    for (auto _ : state) physics.fixedStep(0.02f);
}

}  // namespace

BENCHMARK(BM_BrawlFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStepAlone)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.benchmark_name().rfind("BM_BrawlFrame", 0) == 0) gFrame = r.GetAdjustedRealTime();
            if (r.benchmark_name().rfind("BM_PhysicsStepAlone", 0) == 0) gStep = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (gFrame > 0 && gStep > 0)
        std::printf("brawl frame / physics step alone: %.2f (frame %.1f us, step %.1f us)\n", gFrame / gStep, gFrame,
                    gStep);
    benchmark::Shutdown();
    return 0;
}
