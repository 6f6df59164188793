/*
 * Keeps the list of sprite renderers, particle systems and screen passes and turns them into a
 * frame on a window or an offscreen target. render() runs drawFrame(), which sorts the world
 * items, draws them through the main camera, then runs the screen passes and the debug overlay,
 * all through one shared DrawList that is submitted after each stage. Leading sprites that stand
 * still are drawn into a cache larger than the screen and copied from there; useStageCache()
 * decides which cache serves and redraws the next one a little per frame. The cache state belongs
 * to the open backend, so closing the output resets both together.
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

// One counter serves the whole process, and being atomic it gives each caller a different number
// on whatever thread it runs. Counting starts at 1, so 0 is not handed out first.
std::uint64_t nextDrawSequence() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Pixels are packed row after row, four bytes each: in an image 10 wide, pixel (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92. Coordinates outside the image give transparent black.
Color32 FrameImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Vec2 screenSizeOf(World& world) { return world.service<RenderService>().screenSize(); }

RenderService::RenderService(World& world) : Service(world) {}
RenderService::~RenderService() = default;

// A backend without a renderer counts as no output. The other methods ask through here, so they
// fall back to their defaults in that case too.
RenderBackend* RenderService::backend() const { return backend_ && backend_->renderer() ? backend_.get() : nullptr; }

// The old output is closed before the new one is tried, so a failure leaves the service with no
// output rather than the previous one.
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

// Changes no state of the service, so a window can be prepared while the current output is still
// in use and handed to useWindow() afterwards.
std::unique_ptr<RenderBackend> RenderService::makeWindow(const WindowSettings& settings) {
    auto b = std::make_unique<RenderBackend>();
    std::string error;
    if (!b->openWindow(settings, error)) {
        log::error("cannot open a window: " + error);
        return nullptr;
    }
    return b;
}

// Takes ownership of the window. A null pointer leaves the service without an output, the same as
// closeOutput().
void RenderService::useWindow(std::unique_ptr<RenderBackend> window) {
    closeOutput();
    backend_ = std::move(window);
    windowed_ = backend_ != nullptr;
}

// The list goes first, while the backend still exists, because its batches hold raw texture
// pointers. The stage state is reset because its views describe pictures kept in the backend's
// cache slots; left valid, they would make the next backend copy from caches it has not drawn.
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
// Used while no output is open. Sizes below 1 become 1, so code that divides by the screen size
// gets no zero from here.
void RenderService::setVirtualScreenSize(int width, int height) {
    virtualWidth_ = std::max(1, width);
    virtualHeight_ = std::max(1, height);
}

// Adding the same renderer twice keeps one entry, so it is not drawn twice. The pointer is not
// owned and drawFrame() follows it, so it must be removed before the renderer is destroyed.
void RenderService::add(SpriteRenderer* r) {
    if (std::find(sprites_.begin(), sprites_.end(), r) == sprites_.end()) sprites_.push_back(r);
}
void RenderService::remove(SpriteRenderer* r) { std::erase(sprites_, r); }
void RenderService::add(ParticleSystem* p) {
    if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
}
void RenderService::remove(ParticleSystem* p) { std::erase(particles_, p); }

// The stable sort keeps passes of equal order in the order they were added. A pass must not add or
// remove passes while it runs, because runScreenPasses() is walking this vector.
int RenderService::addScreenPass(int order, ScreenPass pass) {
    int id = nextPassId_++;
    passes_.push_back({id, order, std::move(pass)});
    std::stable_sort(passes_.begin(), passes_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}
// Maps y to height - y: on a screen 720 high, y = 100 lands on row 620. The mapping is set again
// for each pass, so one that changes it does not affect the next. `after` runs while the list
// still holds that pass's drawing; the following round clears it.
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

// Runs the passes for their side effects alone. The height comes from screenHeight(), so this also
// works without an output, at the virtual size.
void RenderService::prepareScreen() {
    DrawList list;  // no backend: nothing reaches a target
    runScreenPasses(list, float(screenHeight()), [] {});
}

void RenderService::removeScreenPass(int id) {
    std::erase_if(passes_, [id](const ScreenPassEntry& p) { return p.id == id; });
}

// An offscreen target is not presented; its pixels stay for capture() to read. The measured time
// includes present(), and is 0 when there is no output.
void RenderService::render() {
    renderSeconds_ = 0;
    if (!hasOutput()) return;
    const auto start = std::chrono::steady_clock::now();
    drawFrame();
    if (windowed_) backend_->present();
    renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One entry of the world's draw order. Exactly one of the two pointers is set, which is how the
// drawing loop tells sprites from particle systems.
struct RenderService::DrawItem {
    int order;
    std::uint64_t sequence;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
};

namespace {

// The pivot is a fraction of the size, and the local rectangle is laid out around it: size 2 x 1
// with pivot (0.5, 0.5) runs from (-1, -0.5) to (1, 0.5). Corners come out bottom-left,
// bottom-right, top-right, top-left, as DrawList::quad() expects. Flipping is left to the quad and
// does not move the corners.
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

// Each quad is built from two half axes, `ay` being `ax` turned by 90 degrees, so the particle
// stays square at any rotation. Particles shrunk to nothing are skipped, and a system without a
// sprite draws flat quads.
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

// The test for standing still. Corners are compared exactly, so the smallest movement, scaling or
// rotation counts as a change, and so does another renderer with the same look.
bool RenderService::SpriteState::operator==(const SpriteState& o) const {
    for (int i = 0; i < 4; ++i)
        if (!(corners[i] == o.corners[i])) return false;
    return renderer == o.renderer && sprite == o.sprite && color == o.color && flipX == o.flipX && flipY == o.flipY;
}

// Points the shared list at a cache: the screen plus a margin on each side, with the view's camera
// at its centre. With width 800, margin 200, ppu 100 and camera x 2, tx is 400 - 200 + 200 = 400,
// so world x 2 lands on 600, the middle of 1200 pixels. A negative `rowTo` means no row clip.
// setUnder() must follow clear(), which would end it, and holds just for the first sprite over the
// fresh background.
void RenderService::cacheList(const CacheView& view, bool first, int rowFrom, int rowTo) {
    DrawList& list = *list_;
    list.clear();
    list.setTargetSize(view.width + 2 * view.marginX, view.height + 2 * view.marginY);
    if (rowTo >= 0) list.setClip(0, rowFrom, view.width + 2 * view.marginX, rowTo - rowFrom);
    list.toPixels = {};
    list.toPixels.a = view.ppu;
    list.toPixels.d = -view.ppu;
    list.toPixels.tx = float(view.width) / 2 - view.camera.x * view.ppu + float(view.marginX);
    list.toPixels.ty = float(view.height) / 2 + view.camera.y * view.ppu + float(view.marginY);
    if (first) list.setUnder(view.background);
}

// drawFrame() goes on with the same list for the screen, so the clip and target size of the cache
// must not stay behind.
void RenderService::endCacheList() {
    list_->clear();
    list_->clearClip();
    list_->setTargetSize(0, 0);
}

// Draws items [from, to) within the given rows of a cache slot. These items must all be sprites,
// which holds because the counted leading run ends at the first particle system. Starting at item
// 0 also clears those rows, which makes the setUnder() promise in cacheList() true. The list must
// be submitted before drawIntoCache(-1) leaves the slot.
void RenderService::drawCacheSprites(int slot, const CacheView& view, const std::vector<DrawItem>& items, int from,
                                     int to, int rowFrom, int rowTo) {
    RenderBackend* b = backend();
    if (!b->drawIntoCache(slot)) return;
    if (from == 0) b->clear(view.background.toColor(), rowFrom, rowTo);
    cacheList(view, from == 0, rowFrom, rowTo);
    for (int i = from; i < to; ++i) drawSprite(*list_, *items[std::size_t(i)].sprite);
    stats_.batches += b->submit(*list_);
    endCacheList();
    b->drawIntoCache(-1);
}

// A dry run: the sprite is put in the list and its batches are inspected, but nothing is
// submitted. A sprite that leaves no batch counts as not drawn by fills.
bool RenderService::drawnAsFills(const CacheView& view, const std::vector<DrawItem>& items, int i) {
    cacheList(view, i == 0, 0, -1);
    drawSprite(*list_, *items[std::size_t(i)].sprite);
    bool fills = list_->batchCount() > 0;
    for (int k = 0; k < list_->batchCount(); ++k) fills = fills && list_->batch(k).fill;
    endCacheList();
    return fills;
}

namespace {

// The corners' bounds; whether they make an upright rectangle.
bool bounds(const Vec2 c[4], float& x0, float& y0, float& x1, float& y1) {
    x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int j = 1; j < 4; ++j)
        x0 = std::min(x0, c[j].x), x1 = std::max(x1, c[j].x), y0 = std::min(y0, c[j].y), y1 = std::max(y1, c[j].y);
    bool upright = true;
    for (int j = 0; j < 4; ++j) upright = upright && (c[j].x == x0 || c[j].x == x1) && (c[j].y == y0 || c[j].y == y1);
    return upright;
}

}  // namespace

// The sprite's bounds in cache pixels, rows counted downwards, cut to the cache. With a cache 1200
// high, ppu 100 and the camera at y 0, a sprite from y 1 to 2 gives low 700 and high 800, so it
// covers rows 400 to 500.
RenderService::CacheCover RenderService::coverOf(const SpriteState& s, const CacheView& v) {
    float x0, y0, x1, y1;
    const bool upright = bounds(s.corners, x0, y0, x1, y1);
    const float cw = float(v.width + 2 * v.marginX), ch = float(v.height + 2 * v.marginY);
    const float left = (x0 - v.camera.x) * v.ppu + cw / 2, right = (x1 - v.camera.x) * v.ppu + cw / 2;
    const float low = (y0 - v.camera.y) * v.ppu + ch / 2, high = (y1 - v.camera.y) * v.ppu + ch / 2;
    return {std::max(left, 0.0f), std::min(right, cw), std::max(ch - high, 0.0f), std::min(ch - low, ch), upright};
}

// Estimates once, when the next cache is begun, how costly each of its sprites is per pixel.
// `lastLeading` already holds this frame's states here, so its indices match `items`.
void RenderService::planNextCache(const std::vector<DrawItem>& items) {
    StageCache& st = stage_;
    st.nextWork.clear();
    for (int i = 0; i < st.next.count; ++i) {
        const SpriteState& s = st.lastLeading[std::size_t(i)];
        // Upright and drawn as filled rectangles (one colour, or runs of
        // one): a band of its rows shows what the whole shows there
        // (DrawList cuts such a quad at the target only and maps its rows
        // as the whole quad's); a picture SDL copies, cut by a clip, may
        // show a neighbour texel.
        const bool fills = s.sprite && (s.sprite->flat || !s.sprite->spans.empty()) && drawnAsFills(st.next, items, i);
        // The first sprite counts as opaque because its translucent parts are worked out over the
        // background colour.
        const bool opaque = i == 0 || (s.sprite && s.sprite->opaque && s.color.a == 255);
        // Relative cost of a pixel, with an opaque fill as 1. A sprite covering 100 x 50 pixels
        // costs 5000 as opaque fills, 40000 as fills with a translucent tint and 80000 when it is
        // not drawn as fills.
        const float weight = !fills ? 16.0f : opaque ? 1.0f : s.color.a == 255 ? 2.0f : 8.0f;
        st.nextWork.push_back({weight, fills && coverOf(s, st.next).upright});
    }
}

// Cost of one whole sprite in opaque pixels filled. The first one also carries the clearing of the
// entire cache.
float RenderService::nextCacheCost(int i) const {
    const StageCache& st = stage_;
    const CacheView& v = st.next;
    const float clear = i == 0 ? float(v.width + 2 * v.marginX) * float(v.height + 2 * v.marginY) : 0;
    return clear + coverOf(st.lastLeading[std::size_t(i)], v).area() * st.nextWork[std::size_t(i)].weight;
}

// Goes on with the next cache from `nextDrawn` and `nextRow` until the budget is spent. Sprites
// are finished strictly in order, since later ones lie on top of earlier ones. Each step draws at
// least one row or one sprite, so the cache gets done however small the budget is.
void RenderService::stepNextCache(const std::vector<DrawItem>& items, int slot, float budget) {
    StageCache& st = stage_;
    const CacheView& v = st.next;
    const int cw = v.width + 2 * v.marginX, ch = v.height + 2 * v.marginY;
    float spent = 0;  // this step's cost so far
    while (st.nextDrawn < v.count && spent < budget) {
        const int first = st.nextDrawn;
        const CacheCover c = coverOf(st.lastLeading[std::size_t(first)], v);
        const NextWork& work = st.nextWork[std::size_t(first)];
        // A sprite begun in bands has to be finished in bands, even if the rest would now fit: its
        // upper rows are already drawn, and blending them again would change them.
        if (st.nextRow > 0 || (work.bands && nextCacheCost(first) > budget)) {
            // A band of its rows, as many as the step has left for; the
            // first sprite's bands run over the whole cache, clearing it band
            // by band.
            const int top = first == 0 ? 0 : int(std::floor(c.top)), bottom = first == 0 ? ch : int(std::ceil(c.bottom));
            // An opaque sprite 1000 pixels wide costs 1000 a row, so a budget of 30000 draws 30
            // rows; one that covers rows 100 to 400 needs ten such steps. The first sprite's rows
            // also pay for clearing the full cache width.
            const float perRow = std::max(1.0f, c.right - c.left) * work.weight + (first == 0 ? float(cw) : 0);
            const int rows = int((budget - spent) / perRow);
            if (rows < 1 && spent > 0) break;
            const int from = std::max(st.nextRow, top), to = std::min(bottom, from + std::max(rows, 1));
            drawCacheSprites(slot, v, items, first, first + 1, from, to);
            spent += float(to - from) * perRow;
            // `nextRow` back at 0 means no sprite is half drawn, and the next round starts with
            // the following one.
            st.nextRow = to < bottom ? to : 0;
            if (st.nextRow == 0) ++st.nextDrawn;
            continue;
        }
        // Whole sprites, as many as fit in the step (at least one a step).
        int to = first;
        float more = spent;
        for (; to < v.count; ++to) {
            const float cost = nextCacheCost(to);
            // A sprite over the budget is still accepted when the step has done nothing yet;
            // otherwise it would be put off forever.
            if ((to > first || spent > 0) && more + cost > budget) break;
            more += cost;
        }
        if (to == first) break;
        drawCacheSprites(slot, v, items, first, to);
        spent = more;
        st.nextDrawn = to;
    }
}

// Shows the leading still sprites from a cache and returns how many items that covers. With -1
// nothing was copied to the target, and the caller must clear it and draw every item itself.
int RenderService::useStageCache(const std::vector<DrawItem>& items, float ppu, Vec2 camera, Color32 background) {
    RenderBackend* b = backend();
    StageCache& st = stage_;
    // The leading sprites and how many of them are as they were last frame.
    static thread_local std::vector<SpriteState> leading;
    leading.clear();
    int still = 0;
    for (const DrawItem& it : items) {
        // A sprite behind a particle system in the order cannot join the cache, or it would end up
        // underneath the particles.
        if (!it.sprite) break;
        SpriteState s;
        s.renderer = it.sprite;
        s.sprite = it.sprite->sprite.get();
        spriteCorners(*it.sprite, *s.sprite, s.corners);
        s.color = Color32::fromColor(it.sprite->color);
        s.flipX = it.sprite->flipX;
        s.flipY = it.sprite->flipY;
        // Our own caches take upright quads alone (SDL cannot draw into them).
        float x0, y0, x1, y1;
        if (b->drawsOwnPixels() && !bounds(s.corners, x0, y0, x1, y1)) break;
        // Counts an unbroken run from the front: if sprites 0 to 4 match and sprite 5 moved,
        // `still` stays 5 even when sprite 6 matches. The first frame has nothing to compare with,
        // so it gets no cache.
        if (still == int(leading.size()) && leading.size() < st.lastLeading.size() && s == st.lastLeading[leading.size()])
            ++still;
        leading.push_back(s);
    }
    // From here on `lastLeading` describes this frame; the planning and stepping below rely on
    // that. The old vector becomes next frame's scratch space.
    std::swap(leading, st.lastLeading);
    st.steadyZoom = ppu == st.lastPpu ? st.steadyZoom + 1 : 0;
    st.lastPpu = ppu;
    const Vec2 moved = (camera - st.lastCamera) * ppu;  // pixels since the last frame
    st.lastCamera = camera;

    const int W = b->width(), H = b->height();
    // A cache whose sprites are all as they were, drawn for this screen.
    auto holds = [&](const CacheView& v) {
        return v.valid && v.count <= still && v.width == W && v.height == H && v.background == background;
    };
    // Where the view falls in a cache: its pixels, fractions kept.
    struct Part {
        float x, y, w, h;
    };
    // `k` is cache pixels per screen pixel. At twice the cache's zoom k is 0.5: with W 800, margin
    // 200 and the same camera, the part starts at 400 * 0.5 + 200 = 400 and is 400 wide, the
    // middle of the 1200 pixels.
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
    // What a cache begun in this frame would be. Margins of a quarter screen make it one and a
    // half screens wide and high, so at W 800 the camera can pan 200 pixels either way before
    // leaving it.
    const CacheView here{true, still, ppu, camera, W, H, W / 4, H / 4, background};
    // The slot not on show holds either the previous cache or the one under way. Starting the next
    // cache therefore ends `back`, and at most one of the two is valid.
    const int other = 1 - st.shown;

    // The next cache stays under way while its sprites stand still and the
    // zoom holds; the one shown before the front, kept in the other slot,
    // while its sprites stand still.
    if (st.next.valid && !(holds(st.next) && st.next.ppu == ppu)) st.next.valid = false;
    if (st.back.valid && !holds(st.back)) st.back.valid = false;

    const bool frontServes = holds(st.front) && covers(st.front);
    if (!frontServes && st.back.valid && covers(st.back)) {
        // The view went back to the cache shown before (a zoom that ends
        // where it began): show that one again.
        std::swap(st.front, st.back);
        st.shown = other;
        // The old front now sits in `back`; it may have been given up because its sprites changed,
        // not because of the view.
        if (!holds(st.back)) st.back.valid = false;
    } else if (!frontServes) {
        // Nothing to show from: draw the cache whole now, from what stood still.
        st.next.valid = st.front.valid = false;
        st.longerStill = 0;
        if (still < 1) return -1;
        if (!b->makeCache(st.shown, W + 2 * here.marginX, H + 2 * here.marginY)) return -1;
        drawCacheSprites(st.shown, here, items, 0, here.count);
        st.front = here;
        stats_.cacheBuilt = true;
    } else {
        // Frames in a row in which more sprites stood still than the shown cache holds. After
        // kRegrowFrames of them, a fuller cache is worth drawing.
        st.longerStill = still > st.front.count ? st.longerStill + 1 : 0;
        // Three reasons to begin a new cache: the zoom has settled and the shown one is being
        // scaled, the camera has used up more than half a margin, or more sprites have come to
        // rest. None applies while the zoom is still changing, since the result would be outdated
        // at once.
        if (!st.next.valid && st.steadyZoom >= 1) {
            const bool offScale = ppu != st.front.ppu && st.steadyZoom >= kSettleFrames;
            const bool panned = ppu == st.front.ppu && (std::abs(shift(st.front.camera.x, camera.x)) > st.front.marginX / 2 ||
                                                        std::abs(shift(st.front.camera.y, camera.y)) > st.front.marginY / 2);
            const bool grows = st.longerStill >= kRegrowFrames;
            if ((offScale || panned || grows) && b->makeCache(other, W + 2 * here.marginX, H + 2 * here.marginY)) {
                st.back.valid = false;  // drawn over
                st.next = here;
                st.nextDrawn = 0;
                st.nextRow = 0;
                st.longerStill = 0;
                planNextCache(items);
            }
        }
        if (st.next.valid) {
            // A step's share of the work (in opaque pixels filled: the
            // screen's over kStepShare), more when a pan would leave the
            // shown cache before the next one is done at that share: then the
            // rest in half the frames the pan leaves.
            float budget = float(W) * float(H) / float(kStepShare);
            // For instance, with 60 pixels of margin left and a pan of 5 a frame, 12 frames
            // remain, so a sixth of the remaining cost is allowed now. With fewer than two frames
            // left, all of it is. A half-drawn sprite is counted whole, which errs towards
            // finishing early.
            if (ppu == st.front.ppu) {
                float frames = std::numeric_limits<float>::infinity();
                const float room[2] = {float(st.front.marginX - std::abs(shift(st.front.camera.x, camera.x))),
                                       float(st.front.marginY - std::abs(shift(st.front.camera.y, camera.y)))};
                const float speed[2] = {std::abs(moved.x), std::abs(moved.y)};
                for (int k = 0; k < 2; ++k)
                    if (speed[k] > 0) frames = std::min(frames, std::max(0.0f, room[k]) / speed[k]);
                if (frames < std::numeric_limits<float>::infinity()) {
                    float left = 0;
                    for (int i = st.nextDrawn; i < st.next.count; ++i) left += nextCacheCost(i);
                    budget = std::max(budget, left / std::max(1.0f, std::floor(frames / 2)));
                }
            }
            stepNextCache(items, other, budget);
            ++stats_.cacheSteps;
            // The finished cache is shown if the view still falls inside it, and the old front is
            // kept as `back`. Otherwise it is dropped and the front goes on serving.
            if (st.nextDrawn == st.next.count) {
                st.next.valid = false;
                if (covers(st.next)) {
                    st.back = st.front;
                    st.front = st.next;
                    st.front.valid = true;
                    st.shown = 1 - st.shown;
                }
            }
        }
    }
    const CacheView& v = st.front;
    // Rows run downwards, so the vertical shift is subtracted: a camera 50 pixels further right
    // and up moves the copy's origin from (200, 150) to (250, 100).
    if (v.ppu == ppu) {
        b->copyCache(st.shown, v.marginX + shift(v.camera.x, camera.x), v.marginY - shift(v.camera.y, camera.y));
    } else {
        const Part p = partOf(v);
        b->copyCacheScaled(st.shown, p.x, p.y, p.w, p.h);
        stats_.cacheScaled = true;
    }
    return v.count;
}

// Draws into the backend without presenting. The size is refreshed before it is read, so a resized
// window gets the right scale in this frame.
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
    // Submits what the list holds and adds it to the statistics. It has to run before the list is
    // cleared for the next stage, which drops both batches and counts.
    auto send = [&] {
        for (int i = 0; i < list.batchCount(); ++i) stats_.unblended += !list.batch(i).blend && !list.batch(i).indices.empty();
        stats_.steadyQuads += list.steadyCount();
        stats_.batches += b->submit(list);
    };

    // World: through the main camera, world units -> pixels (y down).
    Affine2 worldToPixels;
    if (cam) {
        Vec3 c = cam->transform().position();
        // `orthographicSize` is half the visible height: 720 pixels at size 5 give 72 pixels per
        // unit. The lower bound keeps a zero size from dividing by zero.
        float ppu = H / (2 * std::max(cam->orthographicSize, 1e-4f));
        worldToPixels.a = ppu;
        worldToPixels.d = -ppu;
        worldToPixels.tx = W / 2 - c.x * ppu;
        worldToPixels.ty = H / 2 + c.y * ppu;

        static thread_local std::vector<DrawItem> items;
        items.clear();
        // Renderers without a sprite are left out here; useStageCache() dereferences the sprite of
        // each item without checking.
        for (SpriteRenderer* r : sprites_)
            if (r->isActiveAndEnabled() && r->sprite) items.push_back({r->sortingOrder, r->drawSequence(), r, nullptr});
        for (ParticleSystem* p : particles_)
            if (p->isActiveAndEnabled() && p->particleCount() > 0)
                items.push_back({p->sortingOrder, p->drawSequence(), nullptr, p});
        // The sequence number settles equal sorting orders, so such items keep the same order from
        // frame to frame.
        std::sort(items.begin(), items.end(), [](const DrawItem& x, const DrawItem& y) {
            return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
        });
        const int cached = useStageCache(items, ppu, {c.x, c.y}, Color32::fromColor(background));
        if (cached < 0) b->clear(background);
        list.clear();
        list.toPixels = worldToPixels;
        // Valid just after the clear above. Over a cache copy the target holds a picture, not one
        // colour, so the promise must not be made.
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

    // Each pass is submitted on its own, over the world and before the next pass.
    if (screenPassesEnabled) runScreenPasses(list, H, send);

    // Uses the world mapping, so the overlay draws in world units, on top of the screen passes,
    // and needs a camera.
    if (cam && overlay_ && debugOverlayEnabled) {
        list.clear();
        list.toPixels = worldToPixels;
        overlay_(list);
        send();
    }
    // The batches point at textures and sprites that may be gone before the next frame.
    list.clear();
}

// Without an output the image stays empty. On a window the frame is drawn again first, which runs
// the screen passes once more, resets the statistics and may advance the stage cache.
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
    // The surface borrows the image's memory instead of copying it, so `img` must stay alive and
    // keep its size until the surface is freed. Changes to its bytes below therefore reach the
    // saved picture.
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
