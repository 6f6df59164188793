// The drawn frame of a real fight against the floor of the same backend.
//
// Scene: the Brawl arena (stage, four fighters, the match HUD, the fade)
// started through its start button (bench/fight.h), offscreen at 1280 x 720
// on SDL's software renderer, as headless --stats draws it.
//
//   Frame   the render phase of whole world frames of the running fight
//           (sorting, the stage, sprites, effects, HUD layout, text checks,
//           submission), timed by the render service's own clock
//   Floor   what the frame must at least cost on this target: one opaque
//           full-screen copy of a background picture (no blending, no
//           scaling), then one SDL_RenderGeometry call with the fight's limb
//           quads (the fighters' sprites as they stand when the floor is
//           made) and its label quads (every text on screen, each sampling
//           as many atlas texels as it covers pixels)
//
//   FrameWithoutUi  frames without the screen passes (HUD, panels),
//           each after one with them: the two, over the same stretch of
//           the fight, weigh the UI
//
// Each repetition's Frame / Floor ratio is printed at the end, with their
// median (the goal: at most 1.5). Run with --benchmark_repetitions=N to
// repeat; the ratio pairs the i-th Floor with the i-th Frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fight.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_service.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace {

struct Fight {
    vx::World world{benchfight::options()};
    Fight() {
        if (!world.service<vx::RenderService>().openOffscreen(1280, 720)) std::abort();
        const std::string wrong = benchfight::startFight(world);
        if (!wrong.empty()) {
            std::fprintf(stderr, "bench_render: %s\n", wrong.c_str());
            std::exit(1);
        }
    }
};

Fight& fight() {
    static Fight f;
    return f;
}

void Frame(benchmark::State& state) {
    vx::World& w = fight().world;
    auto& render = w.service<vx::RenderService>();
    int uncached = 0, rebuilt = 0, scaled = 0, steps = 0, frames = 0;
    double uncachedSeconds = 0, rebuiltSeconds = 0, cachedSeconds = 0;
    for (auto _ : state) {
        benchfight::steerPlayer(w);
        w.frame(1.0f / 60.0f);
        const double took = render.lastRenderSeconds();
        state.SetIterationTime(took);
        const bool direct = render.lastFrameStats().cachedSprites == 0, built = render.lastFrameStats().cacheBuilt;
        uncached += direct;
        rebuilt += built;
        scaled += render.lastFrameStats().cacheScaled;
        steps += render.lastFrameStats().cacheSteps;
        (direct ? uncachedSeconds : built ? rebuiltSeconds : cachedSeconds) += took;
        ++frames;
    }
    // Shares of frames drawing the stage directly, redrawing the cache whole,
    // copying it scaled (a zoom) and drawing a step of the next one, and
    // what a frame of the first two kinds and of the rest costs on average (ms).
    state.counters["uncached"] = frames ? double(uncached) / frames : 0;
    state.counters["rebuilt"] = frames ? double(rebuilt) / frames : 0;
    state.counters["scaled"] = frames ? double(scaled) / frames : 0;
    state.counters["steps"] = frames ? double(steps) / frames : 0;
    state.counters["uncached_ms"] = uncached ? 1000 * uncachedSeconds / uncached : 0;
    state.counters["rebuilt_ms"] = rebuilt ? 1000 * rebuiltSeconds / rebuilt : 0;
    state.counters["cached_ms"] = frames - uncached - rebuilt > 0 ? 1000 * cachedSeconds / (frames - uncached - rebuilt) : 0;
    const auto& stats = render.lastFrameStats();
    state.counters["batches"] = stats.batches;
    state.counters["sprites"] = stats.sprites;
    state.counters["cached"] = stats.cachedSprites;
    state.counters["steady"] = stats.steadyQuads;
}

// Frames without the screen passes (the HUD and its panels): what the world
// part (stage, fighters, effects) costs. The fight's cost changes as it goes
// on (the camera follows the fighters, the stage cache is redrawn), so each
// iteration draws two frames in a row, one with the UI (counted in
// `with_ui_ms`, not in the time) and one without it (the time): Frame minus
// this is what the UI costs over the same stretch of the fight. Nothing is
// switched off in the scene.
void FrameWithoutUi(benchmark::State& state) {
    vx::World& w = fight().world;
    auto& render = w.service<vx::RenderService>();
    int uncached = 0, frames = 0;
    double withUi = 0;
    for (auto _ : state) {
        benchfight::steerPlayer(w);
        w.frame(1.0f / 60.0f);
        withUi += render.lastRenderSeconds();
        render.screenPassesEnabled = false;
        benchfight::steerPlayer(w);
        w.frame(1.0f / 60.0f);
        render.screenPassesEnabled = true;
        state.SetIterationTime(render.lastRenderSeconds());
        uncached += render.lastFrameStats().cachedSprites == 0;
        ++frames;
    }
    state.counters["with_ui_ms"] = frames ? 1000 * withUi / frames : 0;
    state.counters["uncached"] = frames ? double(uncached) / frames : 0;
}

bool under(vx::GameObject* o, const char* tag) {
    for (; o; o = o->parentObject())
        if (o->tag() == tag) return true;
    return false;
}

struct FloorData {
    SDL_Texture* background = nullptr;
    SDL_Texture* atlas = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int limbs = 0, labels = 0;
};

FloorData makeFloor(vx::World& w) {
    FloorData f;
    auto& render = w.service<vx::RenderService>();
    vx::RenderBackend* b = render.backend();
    const float W = float(b->width()), H = float(b->height());
    // The background: the frame as drawn now, as one screen-sized picture.
    const vx::FrameImage shot = render.capture();
    // In the target's own format, as the stage cache is: the copy converts nothing.
    std::vector<Uint32> argb(std::size_t(shot.width) * std::size_t(shot.height));
    SDL_ConvertPixels(shot.width, shot.height, SDL_PIXELFORMAT_RGBA32, shot.rgba.data(), shot.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), shot.width * 4);
    f.background = SDL_CreateTexture(b->renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, shot.width,
                                     shot.height);
    SDL_UpdateTexture(f.background, nullptr, argb.data(), shot.width * 4);
    SDL_SetTextureBlendMode(f.background, SDL_BLENDMODE_NONE);

    auto addQuad = [&](const vx::Vec2 p[4], const float uv[4][2], vx::Color32 k) {
        const int base = int(f.vertices.size());
        for (int i = 0; i < 4; ++i) f.vertices.push_back({{p[i].x, p[i].y}, {k.r, k.g, k.b, k.a}, {uv[i][0], uv[i][1]}});
        for (int i : {0, 1, 2, 0, 2, 3}) f.indices.push_back(base + i);
    };
    // Limbs: the fighters' sprites through the camera, in draw order.
    vx::Camera* cam = vx::Camera::main(w);
    const vx::Vec3 c = cam->transform().position();
    const float ppu = H / (2 * cam->orthographicSize);
    std::vector<vx::SpriteRenderer*> limbs;
    for (vx::SpriteRenderer* r : w.findObjectsOfType<vx::SpriteRenderer>())
        if (r->isActiveAndEnabled() && r->sprite && (under(&r->gameObject(), "Player") || under(&r->gameObject(), "Enemy")))
            limbs.push_back(r);
    std::stable_sort(limbs.begin(), limbs.end(), [](auto* a, auto* o) { return a->sortingOrder < o->sortingOrder; });
    for (vx::SpriteRenderer* r : limbs) {
        float u0, v0, u1, v1;
        f.atlas = b->textureFor(*r->sprite, u0, v0, u1, v1);
        const vx::Vec2 size = r->drawSize();
        const vx::Affine2 m = r->transform().localToWorld();
        const vx::Vec2 lo{-r->sprite->pivot.x * size.x, -r->sprite->pivot.y * size.y}, hi{lo.x + size.x, lo.y + size.y};
        const vx::Vec2 wc[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
        vx::Vec2 p[4];
        for (int i = 0; i < 4; ++i) p[i] = {W / 2 + (wc[i].x - c.x) * ppu, H / 2 - (wc[i].y - c.y) * ppu};
        const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        addQuad(p, uv, vx::Color32::fromColor(r->color));
        ++f.limbs;
    }
    // Labels: every text on screen, as the UI lays it out.
    vx::DrawList list(b);
    list.toPixels.d = -1;
    list.toPixels.ty = H;
    for (vx::Text* t : w.findObjectsOfType<vx::Text>())
        if (t->isActiveAndEnabled() && !t->text.empty()) t->draw(list, 1);
    for (int i = 0; i < list.batchCount(); ++i) {
        const auto& batch = list.batch(i);
        for (std::size_t q = 0; q + 3 < batch.vertices.size(); q += 4) {
            const vx::DrawVertex* v = &batch.vertices[q];
            const float x0 = v[0].x, y0 = v[0].y, x1 = v[2].x, y1 = v[2].y;
            const vx::Vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            const float tw = (x1 - x0) / 2048.0f, th = (y1 - y0) / 2048.0f;
            const float uv[4][2] = {{0, 0}, {tw, 0}, {tw, th}, {0, th}};
            addQuad(p, uv, v[0].color);
            ++f.labels;
        }
    }
    return f;
}

void Floor(benchmark::State& state) {
    vx::World& w = fight().world;
    static FloorData f = makeFloor(w);
    SDL_Renderer* r = w.service<vx::RenderService>().backend()->renderer();
    for (auto _ : state) {
        SDL_RenderCopy(r, f.background, nullptr, nullptr);
        SDL_RenderGeometry(r, f.atlas, f.vertices.data(), int(f.vertices.size()), f.indices.data(), int(f.indices.size()));
    }
    state.counters["limbs"] = f.limbs;
    state.counters["labels"] = f.labels;
}

BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();
BENCHMARK(FrameWithoutUi)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseManualTime();

// Keeps each repetition's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> perIteration;
    std::vector<double> withUi;  // FrameWithoutUi's frames with the UI, ms
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                perIteration[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
                if (auto it = r.counters.find("with_ui_ms"); it != r.counters.end()) withUi.push_back(it->second);
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<double>& floor = reporter.perIteration["Floor"];
    const std::vector<double>& frame = reporter.perIteration["Frame"];
    const std::vector<double>& bare = reporter.perIteration["FrameWithoutUi"];
    const std::vector<double>& withUi = reporter.withUi;
    for (std::size_t i = 0; i < std::min({floor.size(), bare.size(), withUi.size()}); ++i)
        if (floor[i] > 0)
            std::printf("render frame without the UI / floor, repetition %zu = %.2f (the frames between them, with it: %.2f)\n",
                        i + 1, bare[i] / floor[i], withUi[i] / floor[i]);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(floor.size(), frame.size()); ++i)
        if (floor[i] > 0) ratios.push_back(frame[i] / floor[i]);
    for (std::size_t i = 0; i < ratios.size(); ++i) std::printf("render frame / floor, repetition %zu = %.2f\n", i + 1, ratios[i]);
    if (!ratios.empty()) {
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        std::printf("render frame / floor, median of %zu = %.2f (target <= 1.50)\n", sorted.size(), sorted[sorted.size() / 2]);
    }
    benchmark::Shutdown();
    return 0;
}
