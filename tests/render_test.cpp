// Rendering: camera conversions, sprites and draw order in real frames of the
// offscreen target, and the effect components.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/render/alpha_tween.h"
#include "platform/render/animator.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"
#include "platform/render/particles.h"
#include "platform/render/render_service.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

using vx::Vec2;
using vx::Vec3;

// The tolerance is absolute and the same for units, viewport shares and pixels. All three axes are
// checked even when one fails, and the text tells which conversion it was.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST(Camera, ConversionsBetweenWorldViewportAndScreen) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[
        {"name":"cam","tag":"MainCamera","transform":{"position":[2,1,-10]},
         "components":[{"type":"Camera","orthographicSize":5}]}]})"));
    auto* cam = vx::Camera::main(w);
    ASSERT_NE(cam, nullptr);
    // 1280 x 720: the view is 10 units tall and 17.78 wide, centred on (2, 1).
    const float halfW = 5.0f * 1280 / 720;
    // The z of a viewport or screen point is the distance in front of the camera: world z 0 seen
    // from -10 gives 10. For world y 3.5 the height share is (3.5 - 1) / 10 + 0.5 = 0.75, and 0.75
    // * 720 gives pixel 540, counted from the bottom.
    struct Case {
        Vec3 world, viewport, screen;
    } cases[] = {
        {{2, 1, 0}, {0.5f, 0.5f, 10}, {640, 360, 10}},
        {{2 - halfW, -4, 0}, {0, 0, 10}, {0, 0, 10}},
        {{2 + halfW, 6, 0}, {1, 1, 10}, {1280, 720, 10}},
        {{2, 3.5f, -10}, {0.5f, 0.75f, 0}, {640, 540, 0}},
        {{2 + halfW * 2, 1, 0}, {1.5f, 0.5f, 10}, {1920, 360, 10}},  // outside the view
    };
    // Each row is used in both directions, so a conversion and its inverse cannot share a mistake
    // unnoticed. Points outside the view must not be clamped.
    for (const Case& c : cases) {
        expectNear(cam->worldToViewportPoint(c.world), c.viewport, "world -> viewport");
        expectNear(cam->viewportToWorldPoint(c.viewport), c.world, "viewport -> world");
        expectNear(cam->worldToScreenPoint(c.world), c.screen, "world -> screen");
        expectNear(cam->screenToWorldPoint(c.screen), c.world, "screen -> world");
    }
    // The aspect follows the screen.
    w.service<vx::RenderService>().setVirtualScreenSize(500, 1000);
    expectNear(cam->worldToViewportPoint({2 + 2.5f, 1, 0}), {1, 0.5f, 10}, "portrait screen");
}

// The tagged camera wins although it comes second in the scene. When it is disabled the untagged
// one takes over, and with that one's object inactive the result is null, so callers have to
// expect a world without a camera.
TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[
        {"name":"a","components":[{"type":"Camera"}]},
        {"name":"b","tag":"MainCamera","components":[{"type":"Camera"}]}]})"));
    EXPECT_EQ(&vx::Camera::main(w)->gameObject(), w.find("b"));
    w.find("b")->getComponent<vx::Camera>()->setEnabled(false);
    EXPECT_EQ(&vx::Camera::main(w)->gameObject(), w.find("a"));
    w.find("a")->setActive(false);
    EXPECT_EQ(vx::Camera::main(w), nullptr);
}

// A world drawing into a small offscreen target: camera size 5 over 100
// pixels of height gives 10 pixels per world unit.
struct Frame : ::testing::Test {
    vx::World w;
    vx::FrameImage img;
    // The target is opened before any scene is loaded, so the first frame already draws into it.
    // ASSERT in SetUp keeps the test body from running without a target.
    void SetUp() override { ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(160, 100)); }
    // Takes one or more JSON objects joined by commas, without brackets, and puts them after a
    // camera with a black background. A frame must be advanced before the capture, or the picture
    // would not yet show the scene.
    void load(const std::string& objects) {
        std::string scene = R"({"objects":[{"name":"cam","tag":"MainCamera","transform":{"position":[0,0,-10]},
            "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,0,1]}]},)" +
                            objects + "]}";
        ASSERT_TRUE(vx::loadSceneFromString(w, scene));
        w.advanceFrames(1);
        img = w.service<vx::RenderService>().capture();
    }
    // The limits leave room for rounding in the renderer. Black background and half-transparent
    // colours pass neither test.
    static bool isRed(vx::Color32 c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    static bool isBlue(vx::Color32 c) { return c.b > 200 && c.r < 40 && c.g < 40; }
};

// The square covers 2 units, so it should span pixels 70 to 90 around the centre at (80, 50), far
// from the four corners.
TEST_F(Frame, RedSquareAtTheOriginFillsTheCentreOnly) {
    load(R"({"name":"sq","transform":{"scale":[2,2]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[1,0,0,1]}]})");
    ASSERT_EQ(img.width, 160);
    EXPECT_TRUE(isRed(img.at(80, 50)));
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 99}, {159, 99}}) EXPECT_FALSE(isRed(img.at(x, y))) << x << "," << y;
    // A 1 x 1 scale shows one world unit: the 2-unit square is 20 pixels across.
    int run = 0;
    // Counts the red pixels along the middle row. One pixel either way is allowed for how the
    // edges are rounded.
    for (int x = 0; x < img.width; ++x) run += isRed(img.at(x, 50));
    EXPECT_NEAR(run, 20, 1);
}

// At 10 pixels per unit, x = -4 lies at pixel 80 - 40 = 40 and x = 4 at 120. On the left red is
// loaded first but has order 5 against 1; on the right both have 2, so the later blue one covers
// red.
TEST_F(Frame, SortingOrderDecidesWhatIsOnTopAndTiesGoToTheLaterRenderer) {
    // red first with a higher order, then blue; then two equal orders.
    load(R"({"name":"red","transform":{"position":[-4,0],"scale":[3,3]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[1,0,0,1],"sortingOrder":5}]},
            {"name":"blue","transform":{"position":[-4,0],"scale":[3,3]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[0,0,1,1],"sortingOrder":1}]},
            {"name":"red2","transform":{"position":[4,0],"scale":[3,3]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[1,0,0,1],"sortingOrder":2}]},
            {"name":"blue2","transform":{"position":[4,0],"scale":[3,3]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[0,0,1,1],"sortingOrder":2}]})");
    EXPECT_TRUE(isRed(img.at(40, 50)));
    EXPECT_TRUE(isBlue(img.at(120, 50)));
    // Changing the order at run time takes effect in the next frame.
    w.find("blue")->getComponent<vx::SpriteRenderer>()->sortingOrder = 9;
    w.advanceFrames(1);
    // img still holds the earlier frame, so it has to be captured again after the change.
    img = w.service<vx::RenderService>().capture();
    EXPECT_TRUE(isBlue(img.at(40, 50)));
}

// The ramp is 60 pixels high, on rows 20 to 80, and rows count downwards. Rows 25 and 75 are
// therefore near its ends, where opaque and faint are easy to tell apart. The disabled square
// would be at pixel 80 + 60 = 140.
TEST_F(Frame, DisabledOrFlippedSprites) {
    // A half-width gradient ramp: opaque at the top. flipY puts the opaque
    // half at the bottom; a disabled renderer draws nothing.
    load(R"({"name":"ramp","transform":{"scale":[6,6]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:gradient","color":[1,0,0,1],"flipY":true}]},
            {"name":"off","transform":{"position":[6,0],"scale":[2,2]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[1,0,0,1],"enabled":false}]})");
    EXPECT_GT(img.at(80, 75).r, 150);  // bottom of the ramp (flipped: opaque)
    EXPECT_LT(img.at(80, 25).r, 100);  // top of the ramp (flipped: faint)
    EXPECT_FALSE(isRed(img.at(140, 50)));
}

// Pixels of `a` (from its top-left) whose colour lies, by more than `slack`
// in some channel, outside the range of the colours of `b` within `radius`
// pixels of the same place (offset by bx, by). A texel edge moved by a pixel or a
// sharper or softer anti-aliased edge stays in range; a gap, a moved,
// flipped or wrongly tinted picture does not. Pixels within `inset` of a's
// edges are not compared (there the range reaches one way only, so a whole
// picture moved by a pixel puts an edge row out).
int outOfRange(const vx::FrameImage& a, const vx::FrameImage& b, int slack, int bx = 0, int by = 0, int radius = 1,
               int inset = 0) {
    int count = 0;
    for (int y = inset; y < a.height - inset; ++y)
        for (int x = inset; x < a.width - inset; ++x) {
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int qx = x + bx + dx, qy = y + by + dy;
                    if (qx < 0 || qy < 0 || qx >= b.width || qy >= b.height) continue;
                    const vx::Color32 q = b.at(qx, qy);
                    const int c[3] = {q.r, q.g, q.b};
                    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
                }
            const vx::Color32 p = a.at(x, y);
            const int c[3] = {p.r, p.g, p.b};
            bool inside = true;
            for (int k = 0; k < 3; ++k) inside = inside && c[k] >= lo[k] - slack && c[k] <= hi[k] + slack;
            count += !inside;
        }
    return count;
}

// outOfRange both ways: pixels of either frame out of the other's range.
int outOfRangeEitherWay(const vx::FrameImage& a, const vx::FrameImage& b, int slack, int radius = 1) {
    return outOfRange(a, b, slack, 0, 0, radius) + outOfRange(b, a, slack, 0, 0, radius);
}

// Sends the list to the backend's target and reads the frame back.
vx::FrameImage submitted(vx::RenderBackend& b, const vx::DrawList& list) {
    b.submit(list);
    vx::FrameImage img;
    b.readPixels(img);
    return img;
}

// Quads reaching off the target are cut before they reach SDL: what shows
// must match the same scene drawn on a target large enough to hold them
// whole (same pixels per unit, the small target's view in its centre), up
// to one-pixel moves of texel edges (SDL takes a scaled quad's texels in
// whole source rectangles, so a cut quad may pick its neighbour texel).
TEST(FrameClipping, CutQuadsDrawWhatTheWholeQuadDraws) {
    auto draw = [](int w, int h, const std::string& objects) {
        vx::World world;
        EXPECT_TRUE(world.service<vx::RenderService>().openOffscreen(w, h));
        // 10 pixels per unit on both targets.
        const std::string scene = R"({"objects":[{"name":"cam","tag":"MainCamera","transform":{"position":[0.25,0.35,-10]},
            "components":[{"type":"Camera","orthographicSize":)" +
                                  std::to_string(h / 20.0) + R"(,"backgroundColor":[0,0.2,0,1]}]},)" + objects + "]}";
        EXPECT_TRUE(vx::loadSceneFromString(world, scene));
        world.advanceFrames(1);
        return std::pair{world.service<vx::RenderService>().capture(), world.service<vx::RenderService>().lastFrameStats()};
    };
    struct Case {
        const char* what;
        std::string objects;
        bool drawsSomething;
    } cases[] = {
        {"a gradient across the left edge",
         R"({"name":"g","transform":{"position":[-8,0.3],"scale":[9.6,4.8]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:gradient","color":[1,0.5,0,1]}]})",
         true},
        {"a circle larger than the target on every side",
         R"({"name":"c","transform":{"position":[1.3,-0.7],"scale":[30,24]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:circle","color":[0.2,0.4,1,1]}]})",
         true},
        {"a flipped rect across the top right corner",
         R"({"name":"r","transform":{"position":[7,4],"scale":[6.4,3.2]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:roundbox?w=2&h=1","color":[1,1,1,0.6],"flipX":true}]})",
         true},
        {"a quad wholly outside", R"({"name":"o","transform":{"position":[30,0],"scale":[4,4]},
             "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[1,0,0,1]}]})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [small, smallStats] = draw(160, 100, c.objects);
        auto [large, largeStats] = draw(480, 300, c.objects);
        ASSERT_EQ(small.width, 160);
        ASSERT_EQ(large.width, 480);
        EXPECT_EQ(smallStats.batches, c.drawsSomething ? 1 : 0) << "a quad with nothing on screen is dropped";
        int shown = 0;
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x) {
                const vx::Color32 a = small.at(x, y);
                shown += !(a.r == 0 && a.g == 51 && a.b == 0);
            }
        EXPECT_EQ(outOfRange(small, large, 2, 160, 100), 0);
        EXPECT_EQ(shown > 0, c.drawsSomething);
    }
}

// The stage cache: sprites that lead the draw order and stand still are
// drawn once into a cache (offscreen: memory of ours, which takes upright
// quads alone, so the run of cached sprites ends at a turned one) and
// copied; the frames must look as if
// everything were drawn directly (a new world's first frame; up to
// one-pixel moves of texel edges, as above), after the camera pans by whole
// pixels or a cached sprite changes colour too. While the camera zooms, the
// cache is copied scaled (nearest texel: edges may move by a pixel, a few
// anti-aliased edge pixels fall outside the range), and once the zoom has
// held, the cache is drawn again at it, a few sprites a frame, and the
// frames are as exact as before.
TEST(StageCache, CachedFramesMatchDirectlyDrawnOnes) {
    // Our own caches (the offscreen target's, with a turned arm after the
    // fighter, which they leave out), and SDL's cache textures (a software
    // window's).
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "our own caches" : "SDL's cache textures");
        const std::string scene = R"({"objects":[{"name":"cam","tag":"MainCamera","transform":{"position":[0,0,-10]},
        "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.1,0.1,0.3,1]}]},
      {"name":"sky","transform":{"position":[0,2],"scale":[40,8]},
       "components":[{"type":"SpriteRenderer","sprite":"shape:gradient","color":[1,0.6,0.3,1],"sortingOrder":-100}]},
      {"name":"hill","transform":{"position":[-3,-6],"scale":[14,9]},
       "components":[{"type":"SpriteRenderer","sprite":"shape:circle","color":[0.9,0.7,0.5,1],"sortingOrder":-90}]},
      {"name":"floor","transform":{"position":[0,-4.5],"scale":[50,2]},
       "components":[{"type":"SpriteRenderer","sprite":"shape:rect","color":[0.2,0.2,0.25,1],"sortingOrder":-10}]},
      {"name":"fighter","transform":{"position":[1,0],"scale":[0.6,3]},
       "components":[{"type":"SpriteRenderer","sprite":"shape:capsule","color":[0.1,0.1,0.1,1]}]})" +
                                  std::string(own ? R"(,
      {"name":"arm","transform":{"position":[1.5,0.5],"rotation":20,"scale":[0.3,1.5]},
       "components":[{"type":"SpriteRenderer","sprite":"shape:capsule","color":[0.8,0.1,0.1,1],"sortingOrder":1}]})"
                                                  : "") +
                                  "]}";
        auto load = [&](vx::World& w) {
            ASSERT_TRUE(w.service<vx::RenderService>().openOffscreen(160, 100));
            w.service<vx::RenderService>().backend()->ownDrawing = own;
            ASSERT_TRUE(vx::loadSceneFromString(w, scene));
        };
        auto directly = [&](const std::function<void(vx::World&)>& change) {
            vx::World direct;
            load(direct);
            change(direct);
            direct.advanceFrames(1);
            EXPECT_EQ(direct.service<vx::RenderService>().lastFrameStats().cachedSprites, 0);
            return direct.service<vx::RenderService>().capture();
        };
        auto zoomTo = [](float size) {
            return [size](vx::World& w) { w.find("cam")->getComponent<vx::Camera>()->orthographicSize = size; };
        };
        // Scaled frames: within two pixels, but for a few anti-aliased edge
        // pixels, and but for the frame's outer rows and columns (the scaled
        // copy takes whole pixels of the cache: the picture may move by one).
        auto scaledOff = [](const vx::FrameImage& a, const vx::FrameImage& b) {
            return outOfRange(a, b, 2, 0, 0, 2, 1);
        };
        const int scaledSlack = 16;
        struct Case {
            const char* what;
            std::function<void(vx::World&)> change;  // applied to both worlds
            int cachedAfter;                         // sprites the changed frame takes from the cache
            bool scaled;                             // ... copied scaled
        } cases[] = {
            {"the fighter moves",
             [](vx::World& w) {
                 w.find("fighter")->transform().setPosition({-2, 0.5f, 0});
             },
             3, false},
            {"the camera pans 5 pixels right and 5 down",
             [](vx::World& w) {
                 w.find("cam")->transform().setPosition({0.5f, -0.5f, -10});
             },
             4, false},
            {"a cached sprite changes colour",
             [](vx::World& w) {
                 w.find("hill")->getComponent<vx::SpriteRenderer>()->color = {0.3f, 0.8f, 0.3f, 1};
             },
             1, false},
            {"the camera zooms in by 4 %", zoomTo(4.8f), 4, true},
            {"the camera zooms out by 12 % and pans",
             [](vx::World& w) {
                 w.find("cam")->getComponent<vx::Camera>()->orthographicSize = 5.6f;
                 w.find("cam")->transform().setPosition({-0.37f, 0.21f, -10});
             },
             4, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            vx::World cached;
            load(cached);
            cached.advanceFrames(3);
            auto& render = cached.service<vx::RenderService>();
            ASSERT_EQ(render.lastFrameStats().cachedSprites, 4) << "everything stands still: all four upright sprites "
                                                                   "come from the cache, not the turned arm after them";
            c.change(cached);
            cached.advanceFrames(1);
            EXPECT_EQ(render.lastFrameStats().cachedSprites, c.cachedAfter);
            EXPECT_EQ(render.lastFrameStats().cacheScaled, c.scaled);
            const vx::FrameImage got = render.capture();
            const vx::FrameImage want = directly(c.change);
            ASSERT_EQ(got.rgba.size(), want.rgba.size());
            if (c.scaled) {
                EXPECT_LE(scaledOff(got, want), scaledSlack);
                EXPECT_LE(scaledOff(want, got), scaledSlack);
            } else {
                EXPECT_EQ(outOfRangeEitherWay(got, want, 2), 0);
            }
            // Once everything has stood still (and the zoom held) for a while, all
            // of it is cached again at the frame's own scale (not before: a sprite
            // resting for a frame would have the cache redrawn twice), drawn a
            // few sprites a frame while the old cache is shown, never whole at
            // once: a step draws about a quarter of the screen's pixels, so the
            // cache's clear and its sky (each 2.25 screens: the cache has a
            // quarter screen's margin on each side) take about 18 steps, in bands
            // of rows, and the hill, the floor and the fighter a few more.
            int wholeRedraws = 0, steps = 0;
            for (int i = 0; i < vx::RenderService::kRegrowFrames + 60; ++i) {
                cached.advanceFrames(1);
                wholeRedraws += render.lastFrameStats().cacheBuilt;
                steps += render.lastFrameStats().cacheSteps;
            }
            EXPECT_EQ(wholeRedraws, 0);
            if (c.cachedAfter == 4 && !c.scaled) {
                EXPECT_EQ(steps, 0);
            } else {
                EXPECT_GE(steps, 18) << "the sky and the clear drawn in bands";
                EXPECT_LE(steps, 30);
            }
            EXPECT_EQ(render.lastFrameStats().cachedSprites, 4);
            EXPECT_FALSE(render.lastFrameStats().cacheScaled);
            // ... and it shows what a cache drawn whole at that view shows (no
            // sprite left out).
            const vx::FrameImage settled = render.capture();
            vx::World whole;
            load(whole);
            c.change(whole);
            whole.advanceFrames(3);
            ASSERT_EQ(whole.service<vx::RenderService>().lastFrameStats().cachedSprites, 4);
            const vx::FrameImage wholeFrame = whole.service<vx::RenderService>().capture();
            EXPECT_EQ(outOfRangeEitherWay(settled, wholeFrame, 2), 0);
        }
        // A zoom that goes on frame after frame is copied scaled all along and
        // never redrawn; a pan past half the margin has the next cache drawn a
        // few sprites a frame before the view leaves the shown one.
        {
            vx::World world;
            load(world);
            auto& render = world.service<vx::RenderService>();
            world.advanceFrames(3);
            int wholeRedraws = 0, steps = 0, scaled = 0;
            for (int i = 1; i <= 20; ++i) {
                zoomTo(5 + 0.03f * float(i))(world);
                world.advanceFrames(1);
                wholeRedraws += render.lastFrameStats().cacheBuilt;
                steps += render.lastFrameStats().cacheSteps;
                scaled += render.lastFrameStats().cacheScaled;
            }
            EXPECT_EQ(wholeRedraws + steps, 0);
            EXPECT_EQ(scaled, 20);
            EXPECT_LE(scaledOff(render.capture(), directly(zoomTo(5.6f))), scaledSlack);

            // Pans of 2 and 6 pixels a frame over 120 pixels: past half the
            // 40-pixel margin the next cache is drawn in steps, more a step the
            // less room the pan leaves, always before the view leaves the shown
            // one, and it shows what a directly drawn frame shows.
            for (const float pixelsPerFrame : {2.0f, 6.0f}) {
                SCOPED_TRACE(pixelsPerFrame);
                vx::World panned;
                load(panned);
                auto& panRender = panned.service<vx::RenderService>();
                panned.advanceFrames(3);
                wholeRedraws = steps = 0;
                float x = 0;
                for (int i = 1; float(i) * pixelsPerFrame <= 120; ++i) {
                    x = 0.1f * pixelsPerFrame * float(i);
                    panned.find("cam")->transform().setPosition({x, 0, -10});
                    panned.advanceFrames(1);
                    wholeRedraws += panRender.lastFrameStats().cacheBuilt;
                    steps += panRender.lastFrameStats().cacheSteps;
                    EXPECT_EQ(panRender.lastFrameStats().cachedSprites, 4);
                }
                EXPECT_EQ(wholeRedraws, 0);
                EXPECT_GE(steps, 3) << "a next cache for every 20 pixels or so";
                const vx::FrameImage direct = directly([x](vx::World& w) {
                    w.find("cam")->transform().setPosition({x, 0, -10});
                });
                EXPECT_EQ(outOfRangeEitherWay(panRender.capture(), direct, 2), 0);
            }
        }
        // A zoom held until the cache is drawn again at it, then back where it
        // began (the slow motion's zoom, here too far in for the new cache to
        // cover the view again): the cache drawn before it is shown again, as a
        // directly drawn frame, with no redraw.
        {
            vx::World world;
            load(world);
            auto& render = world.service<vx::RenderService>();
            world.advanceFrames(3);
            zoomTo(3)(world);
            world.advanceFrames(vx::RenderService::kSettleFrames + 60);
            ASSERT_FALSE(render.lastFrameStats().cacheScaled) << "drawn again at the zoom";
            zoomTo(5)(world);
            world.advanceFrames(1);
            EXPECT_FALSE(render.lastFrameStats().cacheBuilt);
            EXPECT_EQ(render.lastFrameStats().cacheSteps, 0);
            EXPECT_FALSE(render.lastFrameStats().cacheScaled);
            EXPECT_EQ(render.lastFrameStats().cachedSprites, 4);
            const vx::FrameImage direct = directly([](vx::World&) {});
            EXPECT_EQ(outOfRangeEitherWay(render.capture(), direct, 2), 0);
        }
        // Zooms held until the cache is drawn again at them, one after another,
        // the hill's colour changed while each holds: every scaled copy shows
        // the cache as it was last drawn, not as it was when last copied scaled.
        {
            vx::World world;
            load(world);
            auto& render = world.service<vx::RenderService>();
            world.advanceFrames(3);
            const float sizes[] = {4.5f, 5.1f, 4.0f, 4.6f};
            const vx::Color hills[] = {
                {0.9f, 0.7f, 0.5f, 1}, {0.3f, 0.8f, 0.3f, 1}, {0.8f, 0.2f, 0.6f, 1}, {0.2f, 0.4f, 0.9f, 1}};
            for (int k = 0; k < 4; ++k) {
                SCOPED_TRACE(sizes[k]);
                auto view = [&](vx::World& w) {
                    zoomTo(sizes[k])(w);
                    w.find("hill")->getComponent<vx::SpriteRenderer>()->color = hills[k];
                };
                zoomTo(sizes[k])(world);
                world.advanceFrames(1);
                ASSERT_TRUE(render.lastFrameStats().cacheScaled);
                EXPECT_LE(scaledOff(render.capture(), directly(view)), scaledSlack);
                world.find("hill")->getComponent<vx::SpriteRenderer>()->color = hills[(k + 1) % 4];
                world.advanceFrames(vx::RenderService::kRegrowFrames + 2 * vx::RenderService::kSettleFrames + 40);
                ASSERT_EQ(render.lastFrameStats().cachedSprites, 4);
                ASSERT_FALSE(render.lastFrameStats().cacheScaled);
            }
        }
        // A fighter that rests every other frame (after the stage in draw order)
        // never has the cache redrawn: it stays the stage's three sprites.
        vx::World world;
        load(world);
        auto& render = world.service<vx::RenderService>();
        int redrawn = 0;
        for (int i = 0; i < 2 * vx::RenderService::kRegrowFrames; ++i) {
            if (i % 2 == 0) world.find("fighter")->transform().setPosition({float(i % 4) * 0.5f, 0, 0});
            world.advanceFrames(1);
            if (i >= 3)
                redrawn += render.lastFrameStats().cacheBuilt +
                           render.lastFrameStats().cacheSteps;  // drawn at 1 with four, at 2 with three
        }
        EXPECT_EQ(redrawn, 0);
        EXPECT_EQ(render.lastFrameStats().cachedSprites, 3);
    }
}

// Upright quads of one flat colour (fills, shape:rect) reach the software
// renderer as filled rectangles: they cover the pixels and show the colours
// the same quads drawn from a texture do (tinted, translucent, cut at the
// target's edge, on fractional pixels), and the rest keep their texture.
TEST(FlatQuads, AreFilledRectanglesThatLookAsTexturedOnes) {
    vx::World world;
    auto& render = world.service<vx::RenderService>();
    ASSERT_TRUE(render.openOffscreen(160, 100));
    std::string error;
    const std::shared_ptr<vx::Sprite> flat = vx::Sprite::load("", "shape:rect", error);
    ASSERT_TRUE(flat) << error;
    ASSERT_TRUE(flat->flat);
    // The same white picture, not known to be flat: drawn from its texture.
    const std::shared_ptr<vx::Sprite> textured =
        vx::Sprite::fromPixels("white", flat->width, flat->height, flat->rgba, flat->pixelsPerUnit);
    textured->flat = false;
    textured->spans.clear();
    auto draw = [&](const vx::Sprite& sprite, int& fills) {
        vx::RenderBackend* b = render.backend();
        b->clear({0.1f, 0.3f, 0.6f, 1});
        vx::DrawList list(b);
        list.toPixels.d = -1;
        list.toPixels.ty = 100;
        auto quad = [&](float x0, float y0, float x1, float y1, vx::Color32 k) {
            const Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            list.quad(sprite, c, k);
        };
        quad(10.4f, 10.7f, 70.2f, 60.5f, {230, 40, 40, 255});
        quad(40.5f, 30.2f, 120.8f, 90.9f, {40, 230, 90, 140});
        quad(-30, 70, 50.5f, 140, {250, 250, 60, 255});        // off the top left
        quad(130.3f, -20, 190, 45.6f, {255, 255, 255, 60});    // off the bottom right
        const Vec2 rotated[4] = {{90, 20}, {110, 30}, {100, 50}, {80, 40}};
        list.quad(sprite, rotated, {20, 20, 20, 255});
        list.setClip(20, 25, 60, 40);  // a scroll view's mask: only its rectangle shows
        quad(0, 0, 160, 100, {200, 100, 50, 180});
        list.clearClip();
        fills = 0;
        for (int i = 0; i < list.batchCount(); ++i) fills += list.batch(i).fill;
        return submitted(*b, list);
    };
    int fills = 0, none = 0;
    const vx::FrameImage filled = draw(*flat, fills);
    const vx::FrameImage copied = draw(*textured, none);
    EXPECT_GE(fills, 1);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(outOfRangeEitherWay(filled, copied, 2, 0), 0);
}

// Pictures made of few runs of one colour per row (a gradient, a shape) are
// drawn, scaled and upright, as one filled rectangle per run and band of
// rows: they must look as the textured quad looks (scaled up and down,
// mirrored, cut at the target's edges, tinted and translucent), up to texel
// edges moved by a texel and blending's rounding. The first quad on a cleared target is worked out
// over its colour and drawn opaque, and looks the same.
TEST(SpannedQuads, AreFilledRunsThatLookAsTexturedOnes) {
    vx::World world;
    auto& render = world.service<vx::RenderService>();
    ASSERT_TRUE(render.openOffscreen(320, 200));
    struct Case {
        const char* what;
        const char* sprite;
        float x0, y0, x1, y1;
        vx::Color32 color;
        bool flipX, flipY;
    } cases[] = {
        {"a gradient stretched over the whole target and past it", "shape:gradient", -13.3f, -7.6f, 341.4f, 213.2f,
         {255, 153, 77, 255}, false, false},
        {"a gradient squeezed and turned upside down", "shape:gradient", 20.5f, 10.2f, 90.7f, 50.9f, {40, 200, 120, 255},
         false, true},
        {"a circle stretched past the bottom edge", "shape:circle", -30.2f, -160.6f, 300.3f, 150.4f, {230, 180, 140, 255},
         false, false},
        {"a translucent round box, mirrored", "shape:roundbox?w=2&h=1&r=0.4", 25.6f, 20.3f, 318.1f, 183.8f,
         {200, 90, 255, 170}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::shared_ptr<vx::Sprite> spanned = vx::Sprite::load("", c.sprite, error);
        ASSERT_TRUE(spanned) << error;
        ASSERT_FALSE(spanned->spans.empty());
        // The same picture without its runs: drawn from its texture.
        const std::shared_ptr<vx::Sprite> textured = vx::Sprite::fromPixels("copy", spanned->width, spanned->height,
                                                                            spanned->rgba, spanned->pixelsPerUnit);
        textured->spans.clear();
        for (const bool under : {false, true}) {
            SCOPED_TRACE(under ? "first on the cleared target" : "over another quad");
            auto draw = [&](const vx::Sprite& sprite, int& fills) {
                vx::RenderBackend* b = render.backend();
                const vx::Color background{0.1f, 0.1f, 0.3f, 1};
                b->clear(background);
                vx::DrawList list(b);
                list.toPixels.d = -1;
                list.toPixels.ty = 200;
                if (under) list.setUnder(vx::Color32::fromColor(background));
                else list.fillRect({0, 0}, {160, 200}, {20, 120, 60, 255});
                const Vec2 q[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
                list.quad(sprite, q, c.color, c.flipX, c.flipY);
                fills = 0;
                for (int i = 0; i < list.batchCount(); ++i)
                    if (list.batch(i).fill) fills += int(list.batch(i).vertices.size() / 4);
                return submitted(*b, list);
            };
            int runs = 0, none = 0;
            const vx::FrameImage filled = draw(*spanned, runs);
            const vx::FrameImage copied = draw(*textured, none);
            EXPECT_GT(runs, under ? 1 : 2) << "drawn as runs";
            EXPECT_EQ(none, under ? 0 : 1) << "the copy is drawn from its texture";
            // SDL takes a cut quad's texels in whole source rectangles: its
            // texel edges may lie a texel away from the runs' (which are
            // placed exactly), and its blending rounds its own way.
            const int texel = int(std::ceil(std::max((c.x1 - c.x0) / float(spanned->width),
                                                     (c.y1 - c.y0) / float(spanned->height))));
            EXPECT_EQ(outOfRangeEitherWay(filled, copied, 3, texel), 0);
        }
    }
}

// Scaled or tinted upright quads of a picture (particles, small sprites) are
// sampled from the sprite's own pixels into the offscreen surface: they must
// look as SDL draws the same list through its texture (here into a stage
// cache texture, then copied out): scaled up and down, mirrored, tinted,
// translucent, unblended, cut by the target's edge and by a clip rectangle,
// over what is drawn before them: the same texel at every pixel, up to
// blending's rounding.
TEST(SampledQuads, AreTheTexelsSdlDraws) {
    vx::World world;
    auto& render = world.service<vx::RenderService>();
    ASSERT_TRUE(render.openOffscreen(160, 100));
    vx::RenderBackend* b = render.backend();
    // SDL's own cache texture (not one of our memory surfaces, which our
    // loops draw into as they do into the target).
    b->ownDrawing = false;
    ASSERT_TRUE(b->makeCache(0, 160, 100));
    b->ownDrawing = true;
    // A 12 x 8 picture with no two texels alike: a moved, flipped or
    // stretched texel shows. Its alpha falls to the right (the bottom right
    // corner transparent), so blending shows too.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            px.insert(px.end(), {std::uint8_t(20 * x + 10), std::uint8_t(30 * y + 20), std::uint8_t(x * y * 3 + 40),
                                 std::uint8_t(x == 11 && y == 7 ? 0 : 255 - 14 * x)});
    const std::shared_ptr<vx::Sprite> picture = vx::Sprite::fromPixels("picture", 12, 8, px, 100);
    picture->spans.clear();
    std::vector<std::uint8_t> solid = px;
    for (std::size_t i = 3; i < solid.size(); i += 4) solid[i] = 255;
    const std::shared_ptr<vx::Sprite> opaque = vx::Sprite::fromPixels("opaque", 12, 8, solid, 100);
    opaque->spans.clear();
    ASSERT_TRUE(opaque->opaque);
    std::string error;
    const std::shared_ptr<vx::Sprite> disc = vx::Sprite::load("", "shape:circle", error);
    ASSERT_TRUE(disc) << error;
    struct Case {
        const char* what;
        const vx::Sprite& sprite;
        float x0, y0, x1, y1;  // list space, y up
        vx::Color32 color;
        bool flipX, flipY;
        bool clip;  // within a clip rectangle of (30, 20) 70 x 50 target pixels
    } cases[] = {
        {"scaled up on fractional pixels", *picture, 10.6f, 12.3f, 130.2f, 88.9f, {}, false, false, false},
        {"scaled down", *picture, 40.2f, 40.7f, 47.9f, 45.1f, {}, false, false, false},
        {"mirrored both ways", *picture, 20.5f, 15.5f, 80.5f, 55.5f, {}, true, true, false},
        {"tinted and translucent", *picture, 5.1f, 30.8f, 101.3f, 94.4f, {250, 120, 60, 150}, false, false, false},
        {"opaque at full colour: unblended", *opaque, 33.3f, 9.9f, 150.1f, 70.2f, {90, 255, 200, 255}, false, false, false},
        {"cut by the target's top left corner", *picture, -41.4f, 52.2f, 62.8f, 131.6f, {}, true, false, false},
        {"cut by a clip rectangle", *picture, 12.2f, 8.7f, 140.4f, 91.1f, {200, 200, 255, 220}, false, false, true},
        {"a small translucent disc (a particle)", *disc, 70.4f, 40.2f, 91.7f, 61.5f, {255, 230, 180, 170}, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list: a fill over half the target, then the quad.
        vx::DrawList list(b);
        list.toPixels.d = -1;
        list.toPixels.ty = 100;
        list.fillRect({0, 0}, {80, 100}, {30, 140, 70, 255});
        if (c.clip) list.setClip(30, 20, 70, 50);
        const Vec2 q[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        list.quad(c.sprite, q, c.color, c.flipX, c.flipY);
        list.clearClip();
        const vx::Color background{0.15f, 0.1f, 0.35f, 1};
        b->clear(background);
        const vx::FrameImage sampled = submitted(*b, list);
        EXPECT_EQ(b->sampledQuads(), 1);
        // The same list through SDL: drawn into the cache texture, copied out.
        ASSERT_TRUE(b->drawIntoCache(0));
        b->clear(background);
        b->submit(list);
        EXPECT_EQ(b->sampledQuads(), 0);
        ASSERT_TRUE(b->drawIntoCache(-1));
        b->copyCache(0, 0, 0);
        vx::FrameImage copied;
        ASSERT_TRUE(b->readPixels(copied));
        EXPECT_EQ(outOfRange(sampled, copied, 2, 0, 0, 0), 0) << "the same texels, pixel for pixel";
    }
}

// UI images and labels that keep their pixel size and colour from one frame
// to the next are drawn from a picture made once at that size with the
// colour multiplied in (an unscaled, untinted copy) where SDL draws them: the
// frame shows what the scaled, tinted quad of the first frame showed, up to
// anti-aliased edges. Where our own loops draw (the offscreen surface), no
// picture is made: they blend the quad itself as fast, and the frames are
// the same. An image whose size changes every frame is drawn as it is.
TEST(SteadyPictures, UiImagesLookAsScaledAndTintedOnes) {
    struct Case {
        const char* what;
        std::string image;
        bool opaqueFlat;  // one colour at full alpha: a filled rectangle, no picture made
    } cases[] = {
        {"a translucent round box", R"("sprite":"shape:roundbox?w=2&h=1&r=0.25","color":[1,0.5,0.2,0.7])", false},
        {"a gradient, the right way up", R"("sprite":"shape:gradient","color":[0.2,1,0.4,1])", false},
        {"the right half of a filled round box",
         R"("sprite":"shape:roundbox?w=2&h=1&r=0.4","color":[1,1,0.3,1],"fillType":"Filled","fillOrigin":1,"fillAmount":0.5)",
         false},
        {"an opaque rectangle", R"("sprite":"shape:rect","color":[0.9,0.1,0.1,1])", true},
        {"a translucent rectangle", R"("sprite":"shape:rect","color":[0.05,0.05,0.1,0.66])", false},
        {"a translucent image without a sprite (a dimming backdrop)", R"("color":[0.05,0.05,0.1,0.66])", false},
        {"an opaque image without a sprite", R"("color":[0.2,0.6,0.3,1])", true},
    };
    for (const Case& c : cases)
        for (const bool ownDrawing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ownDrawing ? ", our loops" : ", SDL"));
            vx::World world;
            ASSERT_TRUE(world.service<vx::RenderService>().openOffscreen(160, 100));
            world.service<vx::RenderService>().backend()->ownDrawing = ownDrawing;
            const std::string scene = R"({"objects":[{"name":"cam","tag":"MainCamera","transform":{"position":[0,0,-10]},
                "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0.1,0.1,0.5,1]}]},
              {"name":"canvas","components":[{"type":"Canvas","referenceResolution":[160,100]}],"children":[{"name":"img",
                "components":[{"type":"RectTransform","anchoredPosition":[-7.3,3.6],"sizeDelta":[71,43]},{"type":"Image",)" +
                                      c.image + "}]}]}]}";
            ASSERT_TRUE(vx::loadSceneFromString(world, scene));
            auto& render = world.service<vx::RenderService>();
            auto* image = world.find("canvas/img")->getComponent<vx::Image>();
            const int pictures = ownDrawing || c.opaqueFlat ? 0 : 1;
            world.advanceFrames(1);
            EXPECT_EQ(render.lastFrameStats().steadyQuads, 0) << "a first frame draws the quad itself";
            const vx::FrameImage direct = render.capture();
            world.advanceFrames(1);
            EXPECT_EQ(render.lastFrameStats().steadyQuads, pictures);
            const vx::FrameImage steady = render.capture();
            world.advanceFrames(3);
            EXPECT_EQ(render.lastFrameStats().steadyQuads, pictures);
            EXPECT_EQ(image->steadyPicture().makes, pictures) << "made once, then reused";
            EXPECT_EQ(outOfRangeEitherWay(steady, direct, 3), 0);
        }
    // Growing by whole pixels every frame: always drawn as the quad, no picture made.
    vx::World world;
    ASSERT_TRUE(world.service<vx::RenderService>().openOffscreen(160, 100));
    ASSERT_TRUE(vx::loadSceneFromString(world, R"({"objects":[{"name":"canvas","components":[{"type":"Canvas","referenceResolution":[160,100]}],
        "children":[{"name":"img","components":[{"type":"RectTransform","sizeDelta":[40,40]},
          {"type":"Image","sprite":"shape:circle"}]}]}]})"));
    auto* rt = world.find("canvas/img")->getComponent<vx::RectTransform>();
    for (int i = 0; i < 4; ++i) {
        rt->setSizeDelta({40.0f + 3 * float(i), 40});
        world.advanceFrames(1);
        EXPECT_EQ(world.service<vx::RenderService>().lastFrameStats().steadyQuads, 0);
    }
    EXPECT_EQ(world.find("canvas/img")->getComponent<vx::Image>()->steadyPicture().makes, 0);
}

// Upright quads of an opaque sprite or flat colour at full alpha are drawn
// without blending; anything with transparency keeps it. Either way the
// pixels are what blending would give.
TEST_F(Frame, OpaqueQuadsSkipBlendingAndTranslucentOnesKeepIt) {
    struct Case {
        const char* what;
        const char* sprite;
        float alpha, rotation;
        bool unblended;
        vx::Color32 centre;
    } cases[] = {
        {"an opaque flat colour", "", 1, 0, true, {255, 255, 255, 255}},
        {"a translucent flat colour", "", 0.5f, 0, false, {128, 128, 255, 255}},
        {"a rotated opaque flat colour", "", 1, 30, false, {255, 255, 255, 255}},
        {"an opaque sprite", "shape:rect", 1, 0, true, {255, 255, 255, 255}},
        // The first sprite on the cleared target: blended over the
        // background's colour here and drawn opaque.
        {"an opaque sprite at half alpha, first on the target", "shape:rect", 0.5f, 0, true, {128, 128, 255, 255}},
        {"a sprite with soft edges", "shape:circle", 1, 0, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vx::World world;
        ASSERT_TRUE(world.service<vx::RenderService>().openOffscreen(160, 100));
        // A blue backdrop under a white quad (a flat colour is an Image
        // without a sprite; sprites are SpriteRenderers).
        const std::string quad =
            std::string(*c.sprite ? R"({"name":"q","transform":{"scale":[4,4],"rotation":)" +
                                        std::to_string(c.rotation) + R"(},"components":[{"type":"SpriteRenderer","sprite":")" +
                                        c.sprite + R"(","color":[1,1,1,)" + std::to_string(c.alpha) + "],\"sortingOrder\":1}]}"
                                  : R"({"name":"canvas","components":[{"type":"Canvas"}],"children":[{"name":"q","transform":{"rotation":)" +
                                        std::to_string(c.rotation) +
                                        R"(},"components":[{"type":"RectTransform","sizeDelta":[300,300]},{"type":"Image","color":[1,1,1,)" +
                                        std::to_string(c.alpha) + "]}]}]}");
        const std::string scene = R"({"objects":[{"name":"cam","tag":"MainCamera","transform":{"position":[0,0,-10]},
            "components":[{"type":"Camera","orthographicSize":5,"backgroundColor":[0,0,1,1]}]},)" + quad + "]}";
        ASSERT_TRUE(vx::loadSceneFromString(world, scene));
        world.advanceFrames(1);
        auto& render = world.service<vx::RenderService>();
        const vx::FrameImage frame = render.capture();
        EXPECT_EQ(render.lastFrameStats().unblended > 0, c.unblended);
        const vx::Color32 px = frame.at(80, 50);
        EXPECT_NEAR(px.r, c.centre.r, 1);
        EXPECT_NEAR(px.g, c.centre.g, 1);
        EXPECT_NEAR(px.b, c.centre.b, 1);
    }
}

TEST(Sprite, ShapesHaveTheirWorldSizeAndBadPathsFailWithAnError) {
    vx::World w;
    auto capsule = vx::loadSprite(w, "shape:capsule?w=2&h=0.5&px=0");
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule->worldSize().x, 2, 0.02f);
    EXPECT_NEAR(capsule->worldSize().y, 0.5f, 0.02f);
    EXPECT_EQ(capsule->pivot.x, 0);
    // The same path must give the same object, not an equal copy. The first pointer is still held
    // here, so the addresses can be compared.
    EXPECT_EQ(vx::loadSprite(w, "shape:capsule?w=2&h=0.5&px=0").get(), capsule.get()) << "cached per path";
    // The count runs on across tests, so only the difference is meaningful. The four expected
    // errors are kept off the output but are still counted.
    int errors = vx::log::errorCount();
    auto sink = vx::log::setSink([](vx::log::Level, std::string_view) {});
    vx::log::setQuiet(true);
    for (const char* bad : {"shape:hexagon", "shape:rect?w=abc", "sprites/does-not-exist.png", "shape:rect?w=-1"})
        EXPECT_FALSE(vx::loadSprite(w, bad)) << bad;
    vx::log::setQuiet(false);
    // The old sink and the loud mode must be put back, or later tests in this process would lose
    // their messages.
    vx::log::setSink(sink);
    EXPECT_EQ(vx::log::errorCount(), errors + 4);
}

TEST(Particles, BurstLivesItsLifetimeThenStopsByItself) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[{"name":"fx","components":[
        {"type":"ParticleSystem","burstCount":10,"lifetimeMin":0.2,"lifetimeMax":0.4,"playOnEnable":false}]}]})"));
    auto* ps = w.find("fx")->getComponent<vx::ParticleSystem>();
    EXPECT_TRUE(ps->isStopped());
    ps->play();
    w.advanceFrames(1);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isStopped());
    // Half a second is longer than the longest lifetime of 0.4, so every particle has expired
    // whatever lifetime it drew.
    w.advanceSeconds(0.5);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    // clear() ends a running burst at once; time scale 0 freezes scaled effects.
    ps->play();
    w.advanceFrames(1);
    ps->clear();
    EXPECT_TRUE(ps->isStopped());
    ps->play();
    w.advanceFrames(1);
    w.time().setTimeScale(0);
    // One second would outlast every particle if time were moving, yet all 10 remain.
    w.advanceSeconds(1);
    EXPECT_EQ(ps->particleCount(), 10);
}

TEST(Animator, ClipsRunOnTheirClockAndRestartKeepsTheRestPose) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[
        {"name":"pop","transform":{"scale":[2,2]},"components":[{"type":"Animator"}]},
        {"name":"rise","transform":{"position":[1,1]},"components":[
            {"type":"SpriteRenderer","sprite":"shape:rect"},{"type":"Animator","updateMode":"UnscaledTime","floatDistance":3}]}]})"));
    auto* pop = w.find("pop")->getComponent<vx::Animator>();
    auto& popT = w.find("pop")->transform();
    pop->play("pop-in");
    EXPECT_NEAR(popT.localScale().x, 0, 1e-4f);
    w.advanceSeconds(0.15);
    EXPECT_GT(popT.localScale().x, 0.5f);
    // The rest size must still be the 2 from before the first start. Taking the half-grown scale
    // as the new rest size would end the clip too small, which the check for 2 after it has
    // finished would catch.
    pop->play("pop-in", true);  // restart mid-way: from 0 again, same rest size
    EXPECT_NEAR(popT.localScale().x, 0, 1e-4f);
    w.advanceSeconds(1);
    EXPECT_FALSE(pop->isPlaying());
    EXPECT_NEAR(popT.localScale().x, 2, 1e-4f);

    // Unscaled clip runs while the game is frozen; reset restores pose and alpha.
    w.time().setTimeScale(0);
    auto* rise = w.find("rise")->getComponent<vx::Animator>();
    auto* spr = w.find("rise")->getComponent<vx::SpriteRenderer>();
    rise->play("float up and fade");
    w.advanceSeconds(1.1);
    // The start at y = 1 plus a floatDistance of 3 gives 4, reached although the time scale is 0.
    EXPECT_NEAR(w.find("rise")->transform().position().y, 4, 1e-3f);
    EXPECT_NEAR(spr->color.a, 0, 1e-3f);
    rise->reset();
    EXPECT_NEAR(w.find("rise")->transform().position().y, 1, 1e-4f);
    EXPECT_NEAR(spr->color.a, 1, 1e-4f);
    pop->play("pop-in");
    w.advanceSeconds(1);
    EXPECT_TRUE(pop->isPlaying()) << "scaled clip waits while time is frozen";
}

TEST(AlphaTween, PlaysToTheEndOnceThenDisablesAndResets) {
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[{"name":"o","components":[
        {"type":"SpriteRenderer","sprite":"shape:rect"},
        {"type":"AlphaTween","from":1,"to":0.2,"duration":0.5,"enabled":false}]}]})"));
    auto* tw = w.find("o")->getComponent<vx::AlphaTween>();
    auto* spr = w.find("o")->getComponent<vx::SpriteRenderer>();
    int finished = 0;
    tw->onFinished.push_back([&] { ++finished; });
    tw->playForward();
    w.time().setTimeScale(0);  // unscaled by default
    // Halfway through 0.5 seconds the alpha is 1 - 0.8 / 2 = 0.6. It moves by 1.6 a second, so the
    // tolerance of 0.05 covers about 0.03 seconds of frame timing.
    w.advanceSeconds(0.25);
    EXPECT_NEAR(spr->color.a, 0.6f, 0.05f);
    w.advanceSeconds(0.5);
    EXPECT_NEAR(spr->color.a, 0.2f, 1e-4f);
    // The run went a quarter second past the end, and the callback still came only once.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->enabled());
    // The finished tween has switched itself off, so it is enabled again for the second run. The
    // callback stays registered, which brings the count to 2.
    tw->setEnabled(true);
    tw->resetToStart();
    EXPECT_NEAR(spr->color.a, 1, 1e-4f);
    tw->playForward();
    w.advanceSeconds(1);
    EXPECT_EQ(finished, 2);
}

}  // namespace

namespace {

TEST(Runner, HeadlessRunWritesTheLastFrameAsPng) {
    const std::string out = ::testing::TempDir() + "vorlix-demo-shot.png";
    // A picture left by an earlier run would let the test pass even if the program wrote nothing.
    std::remove(out.c_str());
    const std::string cmd = std::string(VORLIX_BINARY) + " --headless --scene Demo --frames 3 --prefs-dir " +
                            ::testing::TempDir() + "vorlix-shot-prefs --screenshot " + out + " > /dev/null 2>&1";
    // The result is 0 only when the program itself exits with 0, so a crash or an error exit stops
    // the test before the image is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* png = IMG_Load(out.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);
}

}  // namespace
