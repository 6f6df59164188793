// One frame of a world with 2,000 objects, each with a component doing a
// trivial per-frame step, against a plain loop calling the same step on
// 2,000 structs (and, as a second baseline, through a virtual call on 2,000
// heap objects). Also counts heap allocations of steady-state frames.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/world.h"

namespace {
std::atomic<long> gAllocations{0};
}

// A counting allocator for the whole binary (malloc/free underneath).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kObjects = 2000;

struct Spinner {
    float angle = 0, speed = 1;
    void step(float dt) { angle += speed * dt; }
};

struct SpinnerComponent : vx::Component {
    Spinner s;
    void onUpdate() override { s.step(world().time().deltaTime()); }
};

void buildWorld(vx::World& w) {
    for (int i = 0; i < kObjects; ++i) w.createObject("o")->addComponent<SpinnerComponent>();
    w.frame(1 / 60.0f);  // starts
}

void BM_WorldFrame(benchmark::State& state) {
    vx::World w;
    w.time().setFixedDeltaTime(0);  // per-frame steps only
    buildWorld(w);
    for (auto _ : state) w.frame(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WorldFrame);

void BM_PlainLoop(benchmark::State& state) {
    std::vector<Spinner> v(kObjects);
    float dt = 1 / 60.0f;
    for (auto _ : state) {
        for (auto& s : v) s.step(dt);
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainLoop);

// The same step through a virtual call on 2,000 separately allocated objects:
// what any component design pays for dispatch, as a second baseline.
struct Stepper {
    virtual ~Stepper() = default;
    virtual void step(float dt) = 0;
};
struct SpinnerStepper : Stepper {
    Spinner s;
    void step(float dt) override { s.step(dt); }
};

void BM_VirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Stepper>> v;
    for (int i = 0; i < kObjects; ++i) v.push_back(std::make_unique<SpinnerStepper>());
    float dt = 1 / 60.0f;
    for (auto _ : state) {
        for (auto& s : v) s->step(dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VirtualLoop);

void BM_AllocationsPerFrame(benchmark::State& state) {
    vx::World w;
    buildWorld(w);
    w.advanceFrames(10);
    long perFrame = 0;
    for (auto _ : state) {
        long before = gAllocations.load();
        w.advanceFrames(1000);
        perFrame = (gAllocations.load() - before) / 1000;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(perFrame);
}
BENCHMARK(BM_AllocationsPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
