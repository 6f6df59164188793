// The SDL side of rendering: the window or offscreen surface, the renderer,
// sprite textures (atlas pages for small sprites, own textures for the rest)
// and geometry submission. Only render/, ui/, input/ and app/ include this.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_service.h"

namespace vx {

struct Sprite;

class RenderBackend {
public:
    ~RenderBackend();

    bool openOffscreen(int width, int height, std::string& error);
    bool openWindow(const WindowSettings& settings, std::string& error);

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // SDL's software renderer (it scales and tints pixel by pixel).
    bool software() const { return software_; }
    // Our own loops draw into the offscreen surface (a memory surface of
    // ours): filled rectangles, scaled, tinted or blended upright pictures,
    // and the stage caches, memory surfaces of ours then, which take upright
    // quads of sprites alone. With ownDrawing off, SDL draws all of it, into
    // its own cache textures too, as on a window (the tests compare the
    // two); set it before the first cache is made.
    bool ownDrawing = true;
    bool drawsOwnPixels() const { return surface_ != nullptr && ownDrawing; }
    // Re-reads the output size (window resized).
    void refreshSize();
    Vec2 pointScale() const;
    void toggleFullscreen();

    // Clears the target to an opaque colour: all of it, or only the rows
    // [rowFrom, rowTo) when rowTo >= 0.
    void clear(Color c, int rowFrom = 0, int rowTo = -1);

    // Caches to draw into (the stage cache keeps two: the one shown and the
    // one being drawn), by slot 0 or 1: made or remade at this size; false
    // when the renderer cannot draw into textures or the size exceeds its
    // limit. Owned by the backend.
    static constexpr int kCacheSlots = 2;
    bool makeCache(int slot, int width, int height);
    // Draws into the cache of `slot`, or into the output for -1.
    bool drawIntoCache(int slot);
    // Copies the part of a cache at (x, y) over the whole output, without
    // blending or scaling.
    void copyCache(int slot, int x, int y);
    // Copies the part (x, y, w, h) of a cache, in its pixels (fractions
    // kept), over the whole output, scaled (nearest texel on the software
    // renderer, linear on the GPU ones), without blending.
    void copyCacheScaled(int slot, float x, float y, float w, float h);
    // Sends every batch of the list; returns the number of submissions.
    // Filled rectangles bound for the offscreen target (a memory surface of
    // ours) are written into it here: SDL blends a filled rectangle pixel
    // by pixel at several times the cost of this loop.
    int submit(const DrawList& list);
    // Quads the last submit drew from sprites' own pixels into the
    // offscreen surface (scaled or tinted upright ones: SDL stretches and
    // tints those through its slowest blitters).
    int sampledQuads() const { return sampled_; }
    void present();
    // Reads the current target's pixels (RGBA8, top row first).
    bool readPixels(FrameImage& out);

    // Texture and uv rectangle (u0, v0 top-left .. u1, v1 bottom-right) for a
    // sprite, uploading it on first use; null when it cannot be made.
    SDL_Texture* textureFor(const Sprite& sprite, float& u0, float& v0, float& u1, float& v1);
    // A white texel (for untextured shapes) on the first atlas page.
    SDL_Texture* whiteTexel(float& u, float& v);

    int atlasPages() const { return static_cast<int>(pages_.size()); }

    // Alive while this renderer is; sprite textures check it before freeing.
    struct Token {
        SDL_Renderer* renderer = nullptr;
        bool alive = true;
    };

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        int size = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    bool makeRenderer(SDL_Renderer* r, std::string& error);
    bool place(int w, int h, int& page, int& x, int& y);
    bool addPage();
    SDL_Texture* upload(const Sprite& s, SDL_Texture* into, const SDL_Rect* area);
    // Uploads an atlas sprite into its slot at (x, y) with a transparent
    // texel around it.
    void uploadBordered(const Sprite& s, const Page& page, int x, int y);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<Token> token_;
    std::vector<Page> pages_;
    struct Cache {
        SDL_Texture* texture = nullptr;  // SDL's target texture, or
        SDL_Surface* surface = nullptr;  // our own pixels (ownCaches)
        int width = 0, height = 0;
        // A texture's pixels read back, for scaled copies into surface_;
        // stale once anything is drawn into the texture.
        std::vector<Uint32> pixels;
        bool read = false;
        bool made() const { return texture || surface; }
    };
    // copyCacheScaled into surface_ from the cache's pixels (its own, or a
    // texture's read back): rows of runs of consecutive texels, each copied
    // whole (near a scale of 1 a row is a few dozen runs; SDL steps texel by
    // texel at about four times the cost). False when the pixels cannot be
    // read.
    bool scaleIntoSurface(Cache& cache, float x, float y, float w, float h);
    struct Run {
        int to, from, count;
    };
    std::vector<Run> runs_;
    // A scaled copy's groups of eight target pixels: each group's first
    // source pixel, and each pixel's lane from there.
    std::vector<int> windows_;
    std::vector<std::int32_t> lanes_;
    Cache caches_[kCacheSlots];
    float whiteU_ = 0, whiteV_ = 0;
    int width_ = 0, height_ = 0;
    bool software_ = false;
    bool intoCache_ = false;  // drawing into a stage cache, not the target
    // Where our own loops draw: surface_, or the cache of ours drawn into.
    SDL_Surface* target_ = nullptr;
    // pictureSurface's texel of each target column, and their tinted colours.
    std::vector<int> columns_;
    std::vector<Uint32> texels_;
    int sampled_ = 0;  // quads sampled by the last submit
    // A fill batch written straight into target_ (after SDL's queued work).
    void fillSurface(const DrawList::Batch& batch);
    // A textured batch bound for target_: its scaled or tinted upright
    // quads of sprites are sampled from the sprites' own pixels and blended
    // into it here, the rest go to SDL in order (into a cache of ours, SDL
    // cannot draw: every upright quad is sampled, anything else left out).
    void drawTextured(const DrawList::Batch& batch);
    // One such quad (its six indices from `index`) written into target_;
    // false when SDL must draw it (not scaled or tinted, unless `always`:
    // SDL's copy is as fast; or the sprite's pixels are not the texture's).
    bool pictureSurface(const DrawList::Batch& batch, std::uint32_t index, const Sprite& sprite, bool always);
    bool intoOwnCache() const { return intoCache_ && target_ != surface_; }
};

}  // namespace vx
