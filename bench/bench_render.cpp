// Frame cost of the renderer against the floor of the same backend.
//
// Scene: 300 rotated sprites (three atlas shapes; limb, head and box sized,
// seen through the match camera of size 15) and 30 static text labels,
// offscreen at 1280 x 720. "Frame" runs whole world frames (sorting, transforms,
// batching, UI layout and text cache checks included). "Floor" draws the same
// quads with one SDL_RenderGeometry call plus 30 SDL_RenderCopy of the
// pre-rendered labels on the same renderer. The ratio Frame / Floor is
// printed at the end of the run.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace {

constexpr int kSprites = 300;
constexpr int kLabels = 30;
const char* kShapes[] = {"shape:capsule?w=0.4&h=2", "shape:circle", "shape:roundbox?w=1.5&h=1&r=0.3"};

std::string labelText(int i) { return "Label " + std::to_string(i) + " HEAD PUNCH"; }

// The benchmark scene, built in code.
struct Scene {
    vx::World world;
    std::vector<vx::SpriteRenderer*> sprites;
    Scene() {
        auto& render = world.service<vx::RenderService>();
        render.openOffscreen(1280, 720);
        vx::GameObject* cam = world.createObject("cam");
        cam->setTag("MainCamera");
        cam->addComponent<vx::Camera>()->orthographicSize = 15;  // the match camera
        // A fixed seed gives the same layout in every run, so figures from different runs compare.
        vx::Random rng(7);
        for (int i = 0; i < kSprites; ++i) {
            vx::GameObject* o = world.createObject("sprite");
            // The view spans about 26.7 by 15 units either side of the origin, so every sprite's
            // centre is in sight.
            o->transform().setPosition({rng.range(-25.0f, 25.0f), rng.range(-14.0f, 14.0f), 0});
            o->transform().setRotation(rng.range(0.0f, 360.0f));
            auto* r = o->addComponent<vx::SpriteRenderer>();
            r->setSprite(kShapes[i % 3]);
            r->color = {rng.value(), rng.value(), rng.value(), 1};
            // Seven sorting orders, each mixing all three shapes, so the renderer has real sorting
            // to do.
            r->sortingOrder = i % 7;
            sprites.push_back(r);
        }
        vx::GameObject* canvas = world.createObject("canvas");
        canvas->addComponent<vx::Canvas>();
        for (int i = 0; i < kLabels; ++i) {
            vx::GameObject* o = world.createObject("label", canvas);
            auto* rt = o->addComponent<vx::RectTransform>();
            rt->setAnchorsAndSize({0, 1}, {400, 24});
            rt->setPivot({0, 1});
            // Three columns and ten rows, measured from the top left corner with y up: label 4
            // sits at (440, -50), which is the floor's rectangle at (440, 50) in pixels.
            rt->setAnchoredPosition({float(20 + (i % 3) * 420), float(-20 - (i / 3) * 30)});
            auto* t = o->addComponent<vx::Text>();
            t->text = labelText(i);
            t->fontSize = 20;
            t->outline = false;
            t->alignment = vx::TextAnchor::UpperLeft;
        }
        world.advanceFrames(2);  // textures made, layout settled
    }
};

// Built on first use and shared by both benchmarks, so Floor draws on the very renderer that Frame
// uses. Callers reach it before their timed loop.
Scene& scene() {
    static Scene s;
    return s;
}

void Frame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.world.frame(1.0f / 60.0f);
    state.counters["batches"] = s.world.service<vx::RenderService>().lastFrameStats().batches;
}

// The same drawing, straight on the backend.
struct FloorData {
    SDL_Texture* atlas = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;
};

FloorData makeFloor(Scene& s) {
    FloorData f;
    auto& render = s.world.service<vx::RenderService>();
    vx::RenderBackend* b = render.backend();
    // Pixels per world unit: the camera's half height of 15 shows 30 units over 720 pixels, so 24.
    // It must follow orthographicSize.
    const float H = 720, W = 1280, ppu = H / 30;
    std::vector<vx::SpriteRenderer*> sorted = s.sprites;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* c) { return a->sortingOrder < c->sortingOrder; });
    for (vx::SpriteRenderer* r : sorted) {
        float u0, v0, u1, v1;
        // One texture is kept for all quads, so the three shapes have to share an atlas texture;
        // the UVs say where each lies.
        f.atlas = b->textureFor(*r->sprite, u0, v0, u1, v1);
        vx::Vec2 size = r->drawSize();
        vx::Affine2 m = r->transform().localToWorld();
        vx::Vec2 lo{-size.x / 2, -size.y / 2}, hi{size.x / 2, size.y / 2};
        vx::Vec2 c[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
        // Corners run counterclockwise from the bottom left with y up, while v grows downwards in
        // the texture, so the bottom corners take v1.
        float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        vx::Color32 k = vx::Color32::fromColor(r->color);
        // Read before the four pushes: the quad's indices count from here. Sprite 1 has base 4 and
        // indices 4, 5, 6, 4, 6, 7.
        int base = int(f.vertices.size());
        // World to screen for a camera at the origin, with y flipped: (10, 5) lands at (880, 240).
        for (int i = 0; i < 4; ++i)
            f.vertices.push_back({{W / 2 + c[i].x * ppu, H / 2 - c[i].y * ppu}, {k.r, k.g, k.b, k.a}, {uv[i][0], uv[i][1]}});
        for (int i : {0, 1, 2, 0, 2, 3}) f.indices.push_back(base + i);
    }
    TTF_Font* font = TTF_OpenFont(VORLIX_FONT_DIR "/DejaVuSans-Bold.ttf", 20);
    for (int i = 0; i < kLabels; ++i) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font, labelText(i).c_str(), SDL_Color{255, 255, 255, 255});
        f.labels.push_back(SDL_CreateTextureFromSurface(b->renderer(), surf));
        // The rectangle takes the surface's own size, so the label is copied without scaling.
        f.labelRects.push_back({20 + (i % 3) * 420, 20 + (i / 3) * 30, surf->w, surf->h});
        SDL_FreeSurface(surf);
    }
    TTF_CloseFont(font);
    return f;
}

void Floor(benchmark::State& state) {
    Scene& s = scene();
    // Static because the library may call this function several times to settle the iteration
    // count; the quads and labels are made once, before the timed loop.
    static FloorData f = makeFloor(s);
    SDL_Renderer* r = s.world.service<vx::RenderService>().backend()->renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, f.atlas, f.vertices.data(), int(f.vertices.size()), f.indices.data(), int(f.indices.size()));
        for (int i = 0; i < kLabels; ++i) SDL_RenderCopy(r, f.labels[std::size_t(i)], nullptr, &f.labelRects[std::size_t(i)]);
    }
}

// Both use the same unit, since GetAdjustedRealTime reports in the benchmark's unit and the ratio
// would otherwise be off.
BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only plain runs count; aggregates such as mean or median are passed over. A later run of
        // the same name replaces the earlier.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library appends the MinTime setting to the name, so changing MinTime(2.0) above means
    // changing both strings, or the lookup fails and no ratio is printed.
    auto floor = reporter.perIteration.find("Floor/min_time:2.000");
    auto frame = reporter.perIteration.find("Frame/min_time:2.000");
    if (floor != reporter.perIteration.end() && frame != reporter.perIteration.end() && floor->second > 0)
        std::printf("render frame / floor = %.2f (target <= 1.30)\n", frame->second / floor->second);
    benchmark::Shutdown();
    return 0;
}
