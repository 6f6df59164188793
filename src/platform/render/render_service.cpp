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

std::uint64_t nextDrawSequence() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Color32 FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Vec2 screenSizeOf(World& world) { return world.service<RenderService>().screenSize(); }

RenderService::RenderService(World& world) : Service(world) {}
RenderService::~RenderService() = default;

RenderBackend* RenderService::backend() const { return backend_ && backend_->renderer() ? backend_.get() : nullptr; }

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
    if (list_) list_->clear();
    stage_ = {};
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
    virtualWidth_ = std::max(1, width);
    virtualHeight_ = std::max(1, height);
}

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

struct RenderService::DrawItem {
    int order;
    std::uint64_t sequence;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
};

namespace {

void spriteCorners(const SpriteRenderer& r, const Sprite& s, Vec2 out[4]) {
    Vec2 size = r.drawSize();
    Affine2 m = r.transform().localToWorld();
    Vec2 lo{-s.pivot.x * size.x, -s.pivot.y * size.y};
    Vec2 hi{lo.x + size.x, lo.y + size.y};
    out[0] = m.apply(lo), out[1] = m.apply({hi.x, lo.y}), out[2] = m.apply(hi), out[3] = m.apply({lo.x, hi.y});
}

void drawSprite(DrawList& list, const SpriteRenderer& r) {
    const Sprite* s = r.sprite.get();
    if (!s) return;
    Vec2 corners[4];
    spriteCorners(r, *s, corners);
    list.quad(*s, corners, Color32::fromColor(r.color), r.flipX, r.flipY);
}

void drawParticles(DrawList& list, const ParticleSystem& ps) {
    const Sprite* s = ps.sprite.get();
    for (const ParticleSystem::Particle& p : ps.particles()) {
        float half = ps.sizeOf(p) / 2;
        if (half <= 0) continue;
        float c = std::cos(p.rotation * kDeg2Rad) * half, sn = std::sin(p.rotation * kDeg2Rad) * half;
        Vec2 ax{c, sn}, ay{-sn, c};
        const Vec2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                                 p.position - ax + ay};
        Color32 col = Color32::fromColor(ps.colorOf(p));
        if (s) list.quad(*s, corners, col);
        else list.fillQuad(corners, col);
    }
}

}  // namespace

bool RenderService::SpriteState::operator==(const SpriteState& o) const {
    for (int i = 0; i < 4; ++i)
        if (!(corners[i] == o.corners[i])) return false;
    return renderer == o.renderer && sprite == o.sprite && color == o.color && flipX == o.flipX && flipY == o.flipY;
}

int RenderService::useStageCache(const std::vector<DrawItem>& items, float ppu, Vec2 camera, Color32 background) {
    RenderBackend* b = backend();
    StageCache& st = stage_;
    // The leading sprites and how many of them are as they were last frame.
    static thread_local std::vector<SpriteState> leading;
    leading.clear();
    int still = 0;
    for (const DrawItem& it : items) {
        if (!it.sprite) break;
        SpriteState s;
        s.renderer = it.sprite;
        s.sprite = it.sprite->sprite.get();
        spriteCorners(*it.sprite, *s.sprite, s.corners);
        s.color = Color32::fromColor(it.sprite->color);
        s.flipX = it.sprite->flipX;
        s.flipY = it.sprite->flipY;
        if (still == int(leading.size()) && leading.size() < st.lastLeading.size() && s == st.lastLeading[leading.size()])
            ++still;
        leading.push_back(s);
    }
    std::swap(leading, st.lastLeading);
    const bool zoomSteady = ppu == st.lastPpu;
    st.lastPpu = ppu;

    const int W = b->width(), H = b->height();
    auto shift = [&](float from, float to) { return int(std::lround((to - from) * ppu)); };
    const bool fits = st.valid && std::abs(shift(st.camera.x, camera.x)) <= st.marginX &&
                      std::abs(shift(st.camera.y, camera.y)) <= st.marginY;
    // A cache that covers less than has stood still for a while is redrawn
    // to cover it all. Not at once: a fighter or effect after the stage that
    // rests for a frame would have the cache redrawn twice (grown, then cut
    // back when it moves), and a redraw costs more than a frame.
    st.longerStill = st.valid && still > st.count && zoomSteady ? st.longerStill + 1 : 0;
    const bool grows = st.longerStill >= kRegrowFrames;
    if (grows || !(fits && st.count <= still && st.ppu == ppu && st.width == W && st.height == H && st.background == background)) {
        st.valid = false;
        st.longerStill = 0;
        // Worth drawing only what stood still and only at a steady zoom.
        if (still < 1 || !zoomSteady) return -1;
        const int mx = W / 4, my = H / 4;
        if (!b->cacheTexture(W + 2 * mx, H + 2 * my) || !b->drawIntoCache(true)) return -1;
        b->clear(background.toColor());
        DrawList& list = *list_;
        list.clear();
        list.setTargetSize(W + 2 * mx, H + 2 * my);
        list.toPixels.a = ppu;
        list.toPixels.d = -ppu;
        list.toPixels.tx = float(W) / 2 - camera.x * ppu + float(mx);
        list.toPixels.ty = float(H) / 2 + camera.y * ppu + float(my);
        for (int i = 0; i < still; ++i) drawSprite(list, *items[std::size_t(i)].sprite);
        stats_.batches += b->submit(list);
        list.clear();
        list.setTargetSize(0, 0);
        b->drawIntoCache(false);
        st.valid = true;
        st.count = still;
        st.ppu = ppu;
        st.width = W, st.height = H, st.marginX = mx, st.marginY = my;
        st.background = background;
        st.camera = camera;
        stats_.cacheBuilt = true;
    }
    b->copyCache(st.marginX + shift(st.camera.x, camera.x), st.marginY - shift(st.camera.y, camera.y));
    return st.count;
}

void RenderService::drawFrame() {
    RenderBackend* b = backend();
    if (!b) return;
    stats_ = {};
    b->refreshSize();
    const float W = float(b->width()), H = float(b->height());
    Camera* cam = Camera::main(world());
    const Color background = cam && cam->clearBackground ? cam->backgroundColor : Color::black();

    if (!list_) list_ = std::make_unique<DrawList>();
    DrawList& list = *list_;
    list.setBackend(b);
    list.setTargetSize(0, 0);
    auto send = [&] {
        for (int i = 0; i < list.batchCount(); ++i) stats_.unblended += !list.batch(i).blend && !list.batch(i).indices.empty();
        stats_.steadyQuads += list.steadyCount();
        stats_.batches += b->submit(list);
    };

    // World: through the main camera, world units -> pixels (y down).
    Affine2 worldToPixels;
    if (cam) {
        Vec3 c = cam->transform().position();
        float ppu = H / (2 * std::max(cam->orthographicSize, 1e-4f));
        worldToPixels.a = ppu;
        worldToPixels.d = -ppu;
        worldToPixels.tx = W / 2 - c.x * ppu;
        worldToPixels.ty = H / 2 + c.y * ppu;

        static thread_local std::vector<DrawItem> items;
        items.clear();
        for (SpriteRenderer* r : sprites_)
            if (r->isActiveAndEnabled() && r->sprite) items.push_back({r->sortingOrder, r->drawSequence(), r, nullptr});
        for (ParticleSystem* p : particles_)
            if (p->isActiveAndEnabled() && p->particleCount() > 0)
                items.push_back({p->sortingOrder, p->drawSequence(), nullptr, p});
        std::sort(items.begin(), items.end(), [](const DrawItem& x, const DrawItem& y) {
            return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
        });
        const int cached = useStageCache(items, ppu, {c.x, c.y}, Color32::fromColor(background));
        if (cached < 0) b->clear(background);
        list.clear();
        list.toPixels = worldToPixels;
        for (std::size_t i = std::size_t(std::max(cached, 0)); i < items.size(); ++i) {
            const DrawItem& it = items[i];
            if (it.sprite) {
                drawSprite(list, *it.sprite);
                ++stats_.sprites;
            } else {
                drawParticles(list, *it.particles);
                stats_.particles += it.particles->particleCount();
            }
        }
        stats_.sprites += std::max(cached, 0);
        stats_.cachedSprites = std::max(cached, 0);
        send();
    } else {
        b->clear(background);
    }

    // Screen passes (UI): screen pixels, y up -> pixels, y down.
    Affine2 screenToPixels;
    screenToPixels.d = -1;
    screenToPixels.ty = H;
    for (std::size_t i = 0; screenPassesEnabled && i < passes_.size(); ++i) {
        list.clear();
        list.toPixels = screenToPixels;
        passes_[i].pass(list);
        send();
    }

    if (cam && overlay_ && debugOverlayEnabled) {
        list.clear();
        list.toPixels = worldToPixels;
        overlay_(list);
        send();
    }
    list.clear();
}

FrameImage RenderService::capture() const {
    FrameImage img;
    RenderBackend* b = backend();
    if (!b) return img;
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
