/*
 * Owns the output and turns the registered components into a frame. drawFrame() sorts sprites and
 * particle systems into one sequence, fills a single shared DrawList and submits it, then reuses
 * that list for the screen passes in turn and for the overlay. What differs between these stages
 * is the toPixels mapping, set after the list is cleared and before anything is drawn into it.
 * render() adds timing and presentation around drawFrame(), while capture() and savePng() read the
 * result back.
 */
#include "platform/render/render_service.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/backend.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/particles.h"
#include "platform/render/sequence.h"
#include "platform/render/sprite_renderer.h"

namespace vx {

// Counting starts at 1, which leaves 0 for a component that has not drawn a number yet. The atomic
// keeps numbers unique across threads.
std::uint64_t nextDrawSequence() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Outside the image the result is transparent black. Inside, pixels are four bytes each, row by
// row: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color32 FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Vec2 screenSizeOf(World& world) { return world.service<RenderService>().screenSize(); }

RenderService::RenderService(World& world) : Service(world) {}
// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full definitions.
RenderService::~RenderService() = default;

// A backend without a renderer counts as no output, so callers need a single null check.
RenderBackend* RenderService::backend() const { return backend_ && backend_->renderer() ? backend_.get() : nullptr; }

// The previous output is closed first, so a failure leaves the service with no output rather than
// with the old one.
bool RenderService::openOffscreen(int width, int height) {
    closeOutput();
    auto b = std::make_unique<RenderBackend>();
    std::string error;
    if (!b->openOffscreen(width, height, error)) {
        log::error("cannot open the offscreen target: " + error);
        return false;
    }
    backend_ = std::move(b);
    windowed_ = false;
    return true;
}

bool RenderService::openWindow(const WindowSettings& settings) {
    closeOutput();
    auto b = std::make_unique<RenderBackend>();
    std::string error;
    if (!b->openWindow(settings, error)) {
        log::error("cannot open a window: " + error);
        return false;
    }
    backend_ = std::move(b);
    windowed_ = true;
    return true;
}

void RenderService::closeOutput() {
    // Batches carry texture pointers, so the list is emptied while the backend still exists.
    // drawFrame() sets the new backend before it uses the list again.
    if (list_) list_->clear();
    backend_.reset();
    windowed_ = false;
}

bool RenderService::hasOutput() const { return backend() != nullptr; }
bool RenderService::hasWindow() const { return hasOutput() && windowed_; }

void RenderService::toggleFullscreen() {
    if (auto* b = backend()) b->toggleFullscreen();
}
void RenderService::present() {
    if (auto* b = backend()) b->present();
}
void RenderService::refreshSize() {
    if (auto* b = backend()) b->refreshSize();
}
Vec2 RenderService::pointScale() const {
    auto* b = backend();
    return b ? b->pointScale() : Vec2{1, 1};
}

int RenderService::screenWidth() const {
    auto* b = backend();
    return b ? b->width() : virtualWidth_;
}
int RenderService::screenHeight() const {
    auto* b = backend();
    return b ? b->height() : virtualHeight_;
}
void RenderService::setVirtualScreenSize(int width, int height) {
    // Keeping both sides at least 1 avoids division by zero in code that derives a scale or an
    // aspect ratio from the size.
    virtualWidth_ = std::max(1, width);
    virtualHeight_ = std::max(1, height);
}

// Repeated registration is ignored, otherwise the renderer would be drawn twice. The pointer is
// not owned and must be removed before the renderer is destroyed; the same holds for particle
// systems.
void RenderService::add(SpriteRenderer* r) {
    if (std::find(sprites_.begin(), sprites_.end(), r) == sprites_.end()) sprites_.push_back(r);
}
void RenderService::remove(SpriteRenderer* r) { std::erase(sprites_, r); }
void RenderService::add(ParticleSystem* p) {
    if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
}
void RenderService::remove(ParticleSystem* p) { std::erase(particles_, p); }

int RenderService::addScreenPass(int order, ScreenPass pass) {
    int id = nextPassId_++;
    passes_.push_back({id, order, std::move(pass)});
    // The stable sort keeps passes of equal order in the sequence they were added.
    std::stable_sort(passes_.begin(), passes_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}
void RenderService::removeScreenPass(int id) {
    std::erase_if(passes_, [id](const ScreenPassEntry& p) { return p.id == id; });
}

void RenderService::render() {
    renderSeconds_ = 0;
    if (!hasOutput()) return;
    const auto start = std::chrono::steady_clock::now();
    drawFrame();
    if (windowed_) backend_->present();
    renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// One entry of the merged world draw order. Exactly one of the two pointers is set, and
// drawFrame() picks the drawing function by it.
struct DrawItem {
    int order;
    std::uint64_t sequence;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
};

void drawSprite(DrawList& list, const SpriteRenderer& r) {
    const Sprite* s = r.sprite.get();
    if (!s) return;
    Vec2 size = r.drawSize();
    Affine2 m = r.transform().localToWorld();
    // The pivot is a fraction of the size and lands on the object's origin: size 2 x 1 with pivot
    // (0.5, 0) spans (-1, 0) to (1, 1) before the transform.
    Vec2 lo{-s->pivot.x * size.x, -s->pivot.y * size.y};
    Vec2 hi{lo.x + size.x, lo.y + size.y};
    const Vec2 corners[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
    list.quad(*s, corners, Color32::fromColor(r.color), r.flipX, r.flipY);
}

void drawParticles(DrawList& list, const ParticleSystem& ps) {
    const Sprite* s = ps.sprite.get();
    for (const ParticleSystem::Particle& p : ps.particles()) {
        float half = ps.sizeOf(p) / 2;
        if (half <= 0) continue;
        float c = std::cos(p.rotation * kDeg2Rad) * half, sn = std::sin(p.rotation * kDeg2Rad) * half;
        // The square's half axes, already scaled and rotated: at 90 degrees ax is (0, half) and ay
        // is (-half, 0).
        Vec2 ax{c, sn}, ay{-sn, c};
        const Vec2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                                 p.position - ax + ay};
        Color32 col = Color32::fromColor(ps.colorOf(p));
        if (s) list.quad(*s, corners, col);
        else list.fillQuad(corners, col);
    }
}

}  // namespace

void RenderService::drawFrame() {
    RenderBackend* b = backend();
    if (!b) return;
    stats_ = {};
    // The size must be refreshed before it is read, since both mappings below depend on it.
    b->refreshSize();
    const float W = float(b->width()), H = float(b->height());
    Camera* cam = Camera::main(world());
    b->clear(cam && cam->clearBackground ? cam->backgroundColor : Color::black());

    if (!list_) list_ = std::make_unique<DrawList>();
    DrawList& list = *list_;
    list.setBackend(b);

    // World: through the main camera, world units -> pixels (y down).
    Affine2 worldToPixels;
    // Without a main camera the world and the overlay are skipped, but the screen passes still
    // run.
    if (cam) {
        Vec3 c = cam->transform().position();
        // orthographicSize is half the visible height. With a 1280 x 720 target and size 5, ppu is
        // 72; a camera at (3, 2) gives tx = 424 and ty = 504, which puts the point (3, 2) at pixel
        // (640, 360), the centre.
        float ppu = H / (2 * std::max(cam->orthographicSize, 1e-4f));
        worldToPixels.a = ppu;
        worldToPixels.d = -ppu;
        worldToPixels.tx = W / 2 - c.x * ppu;
        worldToPixels.ty = H / 2 + c.y * ppu;

        // Static so the storage is reused between frames; the clear drops the previous frame's
        // pointers.
        static thread_local std::vector<DrawItem> items;
        items.clear();
        for (SpriteRenderer* r : sprites_)
            if (r->isActiveAndEnabled() && r->sprite) items.push_back({r->sortingOrder, r->drawSequence(), r, nullptr});
        for (ParticleSystem* p : particles_)
            if (p->isActiveAndEnabled() && p->particleCount() > 0)
                items.push_back({p->sortingOrder, p->drawSequence(), nullptr, p});
        std::sort(items.begin(), items.end(), [](const DrawItem& x, const DrawItem& y) {
            // std::sort is not stable, so ties on sortingOrder are settled by the draw sequence to
            // stop overlapping items from swapping between frames.
            return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
        });
        list.clear();
        list.toPixels = worldToPixels;
        for (const DrawItem& it : items) {
            if (it.sprite) {
                drawSprite(list, *it.sprite);
                ++stats_.sprites;
            } else {
                drawParticles(list, *it.particles);
                stats_.particles += it.particles->particleCount();
            }
        }
        stats_.batches += b->submit(list);
    }

    // Screen passes (UI): screen pixels, y up -> pixels, y down.
    Affine2 screenToPixels;
    // Flips the y axis: with H = 720, a point at y = 700 lands on pixel row 20.
    screenToPixels.d = -1;
    screenToPixels.ty = H;
    for (std::size_t i = 0; i < passes_.size(); ++i) {
        list.clear();
        list.toPixels = screenToPixels;
        passes_[i].pass(list);
        stats_.batches += b->submit(list);
    }

    if (cam && overlay_ && debugOverlayEnabled) {
        list.clear();
        list.toPixels = worldToPixels;
        overlay_(list);
        stats_.batches += b->submit(list);
    }
    list.clear();
}

FrameImage RenderService::capture() const {
    FrameImage img;
    RenderBackend* b = backend();
    if (!b) return img;
    // The redraw does not present, but it does restart the frame statistics.
    if (windowed_) const_cast<RenderService*>(this)->drawFrame();  // a window's back buffer is gone after present
    b->readPixels(img);
    return img;
}

bool RenderService::savePng(const std::string& path) const {
    FrameImage img = capture();
    if (img.rgba.empty()) {
        log::error("no frame to write to " + path + " (no render output)");
        return false;
    }
    // The surface uses the image's memory without copying it. The alpha loop below therefore still
    // reaches the saved picture, and img has to outlive the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error(std::string("cannot write ") + path + ": " + SDL_GetError());
        return false;
    }
    // The frame is opaque: drop the alpha channel the renderer leaves behind.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::error(std::string("cannot write ") + path + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace vx
