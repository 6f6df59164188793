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
    std::unique_ptr<RenderBackend> window = makeWindow(settings);
    if (!window) return false;
    useWindow(std::move(window));
    return true;
}

std::unique_ptr<RenderBackend> RenderService::makeWindow(const WindowSettings& settings) {
    auto b = std::make_unique<RenderBackend>();
    std::string error;
    if (!b->openWindow(settings, error)) {
        log::error("cannot open a window: " + error);
        return nullptr;
    }
    return b;
}

void RenderService::useWindow(std::unique_ptr<RenderBackend> window) {
    closeOutput();
    backend_ = std::move(window);
    windowed_ = backend_ != nullptr;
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
void RenderService::runScreenPasses(DrawList& list, float height, const std::function<void()>& after) {
    // Screen pixels, y up -> target pixels, y down.
    Affine2 screenToPixels;
    screenToPixels.d = -1;
    screenToPixels.ty = height;
    for (const ScreenPassEntry& p : passes_) {
        list.clear();
        list.toPixels = screenToPixels;
        p.pass(list);
        after();
    }
}

void RenderService::prepareScreen() {
    DrawList list;  // no backend: nothing reaches a target
    runScreenPasses(list, float(screenHeight()), [] {});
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
        // A round picture shows the same turned or not: drawn upright, it
        // is a copy rather than two rasterised triangles.
        const bool turned = !(s && s->round);
        float c = turned ? std::cos(p.rotation * kDeg2Rad) * half : half;
        float sn = turned ? std::sin(p.rotation * kDeg2Rad) * half : 0;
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

void RenderService::drawCacheSprites(int slot, const CacheView& view, const std::vector<DrawItem>& items, int from,
                                     int to) {
    RenderBackend* b = backend();
    if (!b->drawIntoCache(slot)) return;
    if (from == 0) b->clear(view.background.toColor());
    DrawList& list = *list_;
    list.clear();
    list.setTargetSize(view.width + 2 * view.marginX, view.height + 2 * view.marginY);
    list.toPixels = {};
    list.toPixels.a = view.ppu;
    list.toPixels.d = -view.ppu;
    list.toPixels.tx = float(view.width) / 2 - view.camera.x * view.ppu + float(view.marginX);
    list.toPixels.ty = float(view.height) / 2 + view.camera.y * view.ppu + float(view.marginY);
    if (from == 0) list.setUnder(view.background);
    for (int i = from; i < to; ++i) drawSprite(list, *items[std::size_t(i)].sprite);
    stats_.batches += b->submit(list);
    list.clear();
    list.setTargetSize(0, 0);
    b->drawIntoCache(-1);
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
    st.steadyZoom = ppu == st.lastPpu ? st.steadyZoom + 1 : 0;
    st.lastPpu = ppu;

    const int W = b->width(), H = b->height();
    // A cache whose sprites are all as they were, drawn for this screen.
    auto holds = [&](const CacheView& v) {
        return v.valid && v.count <= still && v.width == W && v.height == H && v.background == background;
    };
    // Where the view falls in a cache: its pixels, fractions kept.
    struct Part {
        float x, y, w, h;
    };
    auto partOf = [&](const CacheView& v) {
        const float k = v.ppu / ppu;
        return Part{(camera.x - v.camera.x) * v.ppu + float(W) / 2 * (1 - k) + float(v.marginX),
                    (v.camera.y - camera.y) * v.ppu + float(H) / 2 * (1 - k) + float(v.marginY), float(W) * k,
                    float(H) * k};
    };
    // At the cache's own zoom the copy moves by whole pixels.
    auto shift = [&](float from, float to) { return int(std::lround((to - from) * ppu)); };
    auto covers = [&](const CacheView& v) {
        if (v.ppu == ppu)
            return std::abs(shift(v.camera.x, camera.x)) <= v.marginX && std::abs(shift(v.camera.y, camera.y)) <= v.marginY;
        const Part p = partOf(v);
        return std::floor(p.x) >= 0 && std::floor(p.y) >= 0 && std::ceil(p.x + p.w) <= float(W + 2 * v.marginX) &&
               std::ceil(p.y + p.h) <= float(H + 2 * v.marginY);
    };
    const CacheView here{true, still, ppu, camera, W, H, W / 4, H / 4, background};
    const int other = 1 - st.shown;

    // The next cache stays under way while its sprites stand still and the
    // zoom holds.
    if (st.next.valid && !(holds(st.next) && st.next.ppu == ppu)) st.next.valid = false;

    if (!(holds(st.front) && covers(st.front))) {
        // Nothing to show from: draw the cache whole now, from what stood still.
        st.next.valid = st.front.valid = false;
        st.longerStill = 0;
        if (still < 1) return -1;
        if (!b->cacheTexture(st.shown, W + 2 * here.marginX, H + 2 * here.marginY)) return -1;
        drawCacheSprites(st.shown, here, items, 0, here.count);
        st.front = here;
        stats_.cacheBuilt = true;
    } else {
        st.longerStill = still > st.front.count ? st.longerStill + 1 : 0;
        if (!st.next.valid && st.steadyZoom >= 1) {
            const bool offScale = ppu != st.front.ppu && st.steadyZoom >= kSettleFrames;
            const bool panned = ppu == st.front.ppu && (std::abs(shift(st.front.camera.x, camera.x)) > st.front.marginX / 2 ||
                                                        std::abs(shift(st.front.camera.y, camera.y)) > st.front.marginY / 2);
            const bool grows = st.longerStill >= kRegrowFrames;
            if ((offScale || panned || grows) && b->cacheTexture(other, W + 2 * here.marginX, H + 2 * here.marginY)) {
                st.next = here;
                st.nextDrawn = 0;
                st.longerStill = 0;
            }
        }
        if (st.next.valid) {
            // The next few sprites, about a kRebuildSteps-th of the
            // cache's pixels (at least one sprite).
            const float cw = float(W + 2 * here.marginX), ch = float(H + 2 * here.marginY);
            // From the corners worked out above for this frame (the leading
            // sprites' states): the part of the cache a sprite covers.
            auto pixels = [&](int i) {
                const Vec2* c = st.lastLeading[std::size_t(i)].corners;
                float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
                for (int j = 1; j < 4; ++j)
                    x0 = std::min(x0, c[j].x), x1 = std::max(x1, c[j].x), y0 = std::min(y0, c[j].y), y1 = std::max(y1, c[j].y);
                const float k = st.next.ppu;
                const float left = (x0 - st.next.camera.x) * k + cw / 2, right = (x1 - st.next.camera.x) * k + cw / 2;
                const float low = (y0 - st.next.camera.y) * k + ch / 2, high = (y1 - st.next.camera.y) * k + ch / 2;
                return std::max(0.0f, std::min(right, cw) - std::max(left, 0.0f)) *
                       std::max(0.0f, std::min(high, ch) - std::max(low, 0.0f));
            };
            if (st.nextDrawn == 0) {
                st.nextBudget = 0;
                for (int i = 0; i < st.next.count; ++i) st.nextBudget += pixels(i);
                st.nextBudget /= float(kRebuildSteps);
            }
            int to = st.nextDrawn;
            for (float area = 0; to < st.next.count; ++to) {
                const float more = pixels(to);
                if (to > st.nextDrawn && area + more > st.nextBudget) break;
                area += more;
            }
            drawCacheSprites(other, st.next, items, st.nextDrawn, to);
            st.nextDrawn = to;
            ++stats_.cacheSteps;
            if (st.nextDrawn == st.next.count) {
                st.next.valid = false;
                if (covers(st.next)) {
                    st.front = st.next;
                    st.front.valid = true;
                    st.shown = other;
                }
            }
        }
    }
    const CacheView& v = st.front;
    if (v.ppu == ppu) {
        b->copyCache(st.shown, v.marginX + shift(v.camera.x, camera.x), v.marginY - shift(v.camera.y, camera.y));
    } else {
        const Part p = partOf(v);
        b->copyCacheScaled(st.shown, p.x, p.y, p.w, p.h);
        stats_.cacheScaled = true;
    }
    return v.count;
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
        if (cached < 0) list.setUnder(Color32::fromColor(background));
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

    if (screenPassesEnabled) runScreenPasses(list, H, send);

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
