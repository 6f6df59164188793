// Frame-time percentiles of a whole brawl frame: the Brawl arena (the player
// against three enemies, the match HUD, the hit flashes and particles the
// fight makes) started through its start button (bench/fight.h: the set-up
// checks that the panel is gone, time runs and the fighters move), drawn
// into the 1280x720 offscreen target every frame, on the virtual clock
// (1/60 s a frame). The fighters are unkillable and the player is steered at
// the nearest enemy, so the fight goes on for the whole run.
//
// Each frame is timed alone; the counters are the percentiles over the run's
// frames (milliseconds) and the figure p99_over_p50: the 99th percentile
// against the median frame of the same run (the goal: at most 1.2). The
// frame is split into the simulation (everything but the render phase) and
// the draw (the render phase), each with its own p50 and p99, to show which
// part makes the slow frames, and the frames that rasterised text (a HUD
// label that changed) are counted apart (text_frames, text_p50_ms against
// no_text_p99_ms of the others); slow_* say what the frames at or above the
// p99 drew (cache steps, zooms, text, particles: the lever to look at next).
// BM_BrawlSimFrameTimes is the same fight
// without a render target (as in tests and plain headless runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fight.h"
#include "platform/render/render_service.h"

namespace {

using benchfight::steerPlayer;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double rank = std::ceil(p / 100.0 * double(v.size()));
    return v[std::size_t(std::clamp(rank, 1.0, double(v.size()))) - 1];
}

void frameTimes(benchmark::State& state, bool drawn) {
    vx::World w(benchfight::options());
    auto& render = w.service<vx::RenderService>();
    if (drawn && !render.openOffscreen()) {
        state.SkipWithError("no offscreen target");
        return;
    }
    if (const std::string wrong = benchfight::startFight(w); !wrong.empty()) {
        state.SkipWithError(wrong.c_str());
        return;
    }
    std::vector<double> total, sim, draw;
    std::vector<double> withText, withoutText;  // whole frames, by whether text was rasterised
    std::vector<vx::RenderService::Stats> kinds;   // what each frame drew
    total.reserve(std::size_t(state.max_iterations));
    kinds.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        steerPlayer(w);
        const auto t0 = std::chrono::steady_clock::now();
        w.frame(1 / 60.0f);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double d = render.lastRenderSeconds();
        total.push_back(t);
        draw.push_back(d);
        sim.push_back(std::max(0.0, t - d));
        (render.lastFrameStats().textRenders > 0 ? withText : withoutText).push_back(t);
        kinds.push_back(render.lastFrameStats());
    }
    const double p50 = percentile(total, 50);
    state.counters["p50_ms"] = p50 * 1e3;
    state.counters["p99_ms"] = percentile(total, 99) * 1e3;
    state.counters["max_ms"] = percentile(total, 100) * 1e3;
    state.counters["p99_over_p50"] = p50 > 0 ? percentile(total, 99) / p50 : 0;
    state.counters["sim_p50_ms"] = percentile(sim, 50) * 1e3;
    state.counters["sim_p99_ms"] = percentile(sim, 99) * 1e3;
    if (drawn) {
        state.counters["draw_p50_ms"] = percentile(draw, 50) * 1e3;
        state.counters["draw_p99_ms"] = percentile(draw, 99) * 1e3;
        // Frames that rasterised text (a label that changed) against the others.
        state.counters["text_frames"] = double(withText.size());
        state.counters["text_p50_ms"] = percentile(withText, 50) * 1e3;
        state.counters["no_text_p99_ms"] = percentile(withoutText, 99) * 1e3;
        // What the slowest frames (at or above the 99th percentile) drew: a
        // step of the next stage cache, the cache copied scaled (a zoom),
        // text rasterised, and their particles on average.
        const double slow = percentile(total, 99);
        double frames = 0, steps = 0, scaled = 0, texts = 0, particles = 0, allParticles = 0;
        for (std::size_t i = 0; i < total.size(); ++i) {
            allParticles += kinds[i].particles;
            if (total[i] < slow) continue;
            ++frames;
            steps += kinds[i].cacheSteps > 0;
            scaled += kinds[i].cacheScaled;
            texts += kinds[i].textRenders > 0;
            particles += kinds[i].particles;
        }
        state.counters["slow_frames"] = frames;
        state.counters["slow_cache_steps"] = steps;
        state.counters["slow_zooms"] = scaled;
        state.counters["slow_texts"] = texts;
        state.counters["slow_particles"] = frames > 0 ? particles / frames : 0;
        state.counters["particles"] = kinds.empty() ? 0 : allParticles / double(kinds.size());
    }
}

void BM_BrawlFrameTimes(benchmark::State& state) { frameTimes(state, true); }
BENCHMARK(BM_BrawlFrameTimes)->Iterations(3000)->Unit(benchmark::kMillisecond);

void BM_BrawlSimFrameTimes(benchmark::State& state) { frameTimes(state, false); }
BENCHMARK(BM_BrawlSimFrameTimes)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
