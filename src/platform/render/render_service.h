// The render service: draws the world in frame phase 6.
//
// Each frame with an output attached: clear with the main camera's
// background, world sprites and particle systems in sortingOrder through the
// main camera, UI canvases in their sort order, then the debug overlay (if a
// drawer is installed). Without an output nothing is drawn, but the screen
// size (used by cameras, canvases and pointer input) still reads as the
// default 1280 x 720, so worlds in tests behave like a real screen.
//
// The stage cache: the sprites that lead the draw order and did not change
// since the last frame (the stage behind the fighters: sky, hills, walls)
// are drawn once into a texture a quarter of the screen larger on each side;
// each frame then copies the part in view over the screen without blending,
// and draws only the rest. At the zoom it was drawn at, the copy is unscaled
// (the camera's pan moves it by whole pixels); while the camera zooms, the
// part in view is copied scaled (nearest texel in software), so a zoom costs
// no more than a pan. Once the zoom has held for kSettleFrames frames at a
// scale the cache was not drawn at, or the camera has panned past half its
// margin, or more of the leading sprites have stood still for
// kRegrowFrames frames, the next cache is drawn into a second texture a
// step a frame (about a kStepShare-th of the screen's pixels: a few whole
// sprites, or a band of rows of one larger than that and drawn as fills, the
// sky, which shows what the whole shows there; more a frame when a pan would
// otherwise leave the shown cache first) while the first is shown, then
// takes its place: no frame pays for a whole redraw. The cache it replaced
// is kept while its sprites stand still, and shown again when the view goes
// back to it (a zoom that ends where it began). Only when neither can serve
// (one of their sprites changed or moved, the view left them, the screen
// size or background colour changed) is the cache redrawn at once, or, when
// nothing stood still for a frame, everything drawn directly. On the
// offscreen target the caches are memory of ours, drawn by the backend's own
// loops, which draw upright quads alone: the cached run of sprites ends at
// the first turned one.
//
// Outputs:
//   window     a resizable SDL window (high-DPI aware; screen pixels are the
//              drawable's pixels, not window points); vsync by default;
//   offscreen  a software target on a memory surface (headless runs, tests,
//              benchmarks). The same drawing code serves both.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/service.h"

namespace vx {

struct Sprite;
class SpriteRenderer;
class ParticleSystem;
class DrawList;
class RenderBackend;

struct WindowSettings {
    std::string title = "Vorlix";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
};

// A captured frame: RGBA8, top row first.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Pixel at (x, y) with y counted from the top row.
    Color32 at(int x, int y) const;
};

class RenderService : public Service {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    explicit RenderService(World& world);
    ~RenderService() override;

    // --- Output --------------------------------------------------------------
    bool openOffscreen(int width = kDefaultWidth, int height = kDefaultHeight);
    bool openWindow(const WindowSettings& settings = {});
    // openWindow in two halves. makeWindow opens SDL's video, the window and
    // its renderer and touches no world (null and an error line when it
    // fails), so the window can be made while a world loads its first scene
    // on another thread; useWindow then draws this service's frames into it.
    static std::unique_ptr<RenderBackend> makeWindow(const WindowSettings& settings);
    void useWindow(std::unique_ptr<RenderBackend> window);
    void closeOutput();
    bool hasOutput() const;
    bool hasWindow() const;
    void toggleFullscreen();
    // Shows the drawn frame in the window (no-op offscreen).
    void present();
    // Follow a window resize (called by the window loop on resize events).
    void refreshSize();
    // Window points -> screen pixels factor (high-DPI), x and y.
    Vec2 pointScale() const;

    // Screen size in pixels (the default size without an output).
    int screenWidth() const;
    int screenHeight() const;
    Vec2 screenSize() const { return {float(screenWidth()), float(screenHeight())}; }
    // Sets the size reported without an output (tests of other resolutions).
    void setVirtualScreenSize(int width, int height);

    // --- Frame ---------------------------------------------------------------
    void render() override;
    // Draws one frame now (render() calls it when an output is attached).
    void drawFrame();
    // The last drawn frame.
    FrameImage capture() const;
    // Writes the last drawn frame as PNG; false (and an error line) on failure.
    bool savePng(const std::string& path) const;

    // --- Registration (components call these) ---------------------------------
    void add(SpriteRenderer* renderer);
    void remove(SpriteRenderer* renderer);
    void add(ParticleSystem* system);
    void remove(ParticleSystem* system);

    // Screen-space passes drawn after the world, lowest order first (the UI
    // event system adds the canvases as one). The list maps screen pixels
    // (y up). Returns an id for removeScreenPass.
    using ScreenPass = std::function<void(DrawList& screenSpace)>;
    int addScreenPass(int order, ScreenPass pass);
    void removeScreenPass(int id);
    // Runs the screen passes into a list that draws nothing: the UI lays
    // itself out for the screen size and rasterises its texts on the calling
    // thread, so the first frame drawn finds them made (the window loop does
    // it on the thread that loads the first scene while the window opens).
    void prepareScreen();

    // Drawing after everything else, in world units through the main camera
    // (the physics debug overlay hooks in here). Drawn while
    // debugOverlayEnabled is set.
    using OverlayDrawer = std::function<void(DrawList& worldSpace)>;
    void setOverlay(OverlayDrawer drawer) { overlay_ = std::move(drawer); }
    bool debugOverlayEnabled = false;
    // The screen passes (the UI) are drawn; off, a frame shows the world
    // alone (the render benchmark weighs the UI with it).
    bool screenPassesEnabled = true;

    struct Stats {
        int sprites = 0;
        int particles = 0;
        int texts = 0;
        int batches = 0;     // geometry submissions
        int unblended = 0;   // of them, drawn without blending (opaque quads)
        int cachedSprites = 0;  // sprites shown through the stage cache
        bool cacheBuilt = false;  // the stage cache was drawn whole this frame
        bool cacheScaled = false; // the stage cache was copied scaled (the camera zoomed)
        int cacheSteps = 0;       // steps of the next stage cache drawn this frame (0 or 1)
        int textRenders = 0; // text rasterisations this frame
        int steadyQuads = 0; // UI quads drawn from pictures of their own size (DrawList::quadSteady)
    };
    const Stats& lastFrameStats() const { return stats_; }
    // Labels count themselves in the frame's stats as they draw: one drawn
    // (texts), and whether it was rasterised for it (textRenders).
    void countText(bool rasterised) { ++stats_.texts, stats_.textRenders += rasterised; }
    // Frames more of the leading sprites must stand still before the stage
    // cache is redrawn to hold them too.
    static constexpr int kRegrowFrames = 30;
    // Frames the zoom must hold before the cache is drawn again at it.
    static constexpr int kSettleFrames = 8;
    // A step of the next stage cache draws about the screen's pixels over
    // kStepShare.
    static constexpr int kStepShare = 4;
    // Real (wall-clock) seconds the last frame's render phase took to draw and
    // present; 0 when nothing was drawn.
    double lastRenderSeconds() const { return renderSeconds_; }

    // The drawing backend (SDL types live behind it); null without output.
    RenderBackend* backend() const;

private:
    struct ScreenPassEntry {
        int id, order;
        ScreenPass pass;
    };
    // Each screen pass into `list` (cleared first, mapped for a screen
    // `height` pixels tall), then `after`.
    void runScreenPasses(DrawList& list, float height, const std::function<void()>& after);
    // What the stage cache holds, and the leading sprites of the last frame.
    struct SpriteState {
        const SpriteRenderer* renderer = nullptr;
        const Sprite* sprite = nullptr;
        Vec2 corners[4];
        Color32 color;
        bool flipX = false, flipY = false;
        bool operator==(const SpriteState& o) const;
    };
    // What one cache texture holds: the first `count` leading sprites drawn
    // through a camera at `camera` with `ppu` pixels per unit, on a screen
    // of width x height with the margins around it.
    struct CacheView {
        bool valid = false;
        int count = 0;
        float ppu = 0;
        Vec2 camera;
        int width = 0, height = 0, marginX = 0, marginY = 0;
        Color32 background;
    };
    struct NextWork {
        float weight;
        bool bands;
    };
    struct StageCache {
        std::vector<SpriteState> lastLeading;
        float lastPpu = -1;
        int steadyZoom = 0;   // frames in a row at the same zoom
        int longerStill = 0;  // frames in a row that more than the shown count stood still
        int shown = 0;        // the slot copied to the screen
        CacheView front;      // in slot `shown`
        CacheView back;       // the one shown before it, in the other slot (valid: kept)
        CacheView next;       // being drawn in the other slot (valid: under way)
        int nextDrawn = 0;    // its sprites drawn so far
        int nextRow = 0;      // the first cache row of sprite nextDrawn not yet drawn (banded)
        Vec2 lastCamera;      // the camera's position last frame
        // What a sprite of the next cache costs to draw, in opaque pixels
        // filled a pixel of it covers (SDL's software renderer fills opaque
        // rows at memset speed, blends a translucent fill at about 8 times
        // that, copies a scaled, tinted picture at about 16 times), and
        // whether it can be drawn a band of rows at a time.
        std::vector<NextWork> nextWork;
    };
    StageCache stage_;
    struct DrawItem;
    // Shows the leading sprites of `items` through the stage cache (drawing
    // it first if needed); returns how many it covered, -1 when the screen
    // was not touched (not cleared either).
    int useStageCache(const std::vector<DrawItem>& items, float ppu, Vec2 camera, Color32 background);
    // Draws the sprites [from, to) of `view` (from `items`) into cache
    // `slot`, clearing it to the view's background first when `from` is 0;
    // only its rows [rowFrom, rowTo) when rowTo >= 0 (a band).
    void drawCacheSprites(int slot, const CacheView& view, const std::vector<DrawItem>& items, int from, int to,
                          int rowFrom = 0, int rowTo = -1);
    // The draw list set up for a cache of `view` (cleared; the first sprite
    // on the cleared cache when `first`; clipped to rows [rowFrom, rowTo)
    // when rowTo >= 0), and set back for the screen.
    void cacheList(const CacheView& view, bool first, int rowFrom, int rowTo);
    void endCacheList();
    // Whether sprite i of `items` is drawn into a cache of `view` as filled
    // rectangles alone.
    bool drawnAsFills(const CacheView& view, const std::vector<DrawItem>& items, int i);
    // The part of a cache of `view` a leading sprite covers, in cache
    // pixels (rows from the top), and whether it is an upright rectangle.
    struct CacheCover {
        float left, right, top, bottom;
        bool upright;
        float area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
    };
    static CacheCover coverOf(const SpriteState& s, const CacheView& view);
    // What each sprite of the next cache costs to draw and whether it can be
    // drawn in bands (stage_.nextWork), worked out as the next cache starts.
    void planNextCache(const std::vector<DrawItem>& items);
    // Sprite i's cost in the next cache (with the clear, for the first).
    float nextCacheCost(int i) const;
    // Draws about `budget` more of the next cache into `slot`: whole
    // sprites, or a band of rows of one too large for a step.
    void stepNextCache(const std::vector<DrawItem>& items, int slot, float budget);
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<DrawList> list_;
    std::vector<ScreenPassEntry> passes_;
    int nextPassId_ = 1;
    bool windowed_ = false;
    double renderSeconds_ = 0;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    OverlayDrawer overlay_;
    Stats stats_;
    int virtualWidth_ = kDefaultWidth;
    int virtualHeight_ = kDefaultHeight;
};

// Reported screen size of the world's render service (creating it if needed).
Vec2 screenSizeOf(World& world);

}  // namespace vx
