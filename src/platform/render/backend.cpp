#include "platform/render/backend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_PERMUTED_ROWS 1
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/sprite.h"

namespace vx {

// submit hands DrawVertex arrays to SDL by a pointer cast, so size and member offsets have to
// agree exactly.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

constexpr int kPageSize = 2048;
// Added to the right and bottom of each slot, to keep neighbouring sprites apart when filtering
// reads across an edge.
constexpr int kPadding = 2;
// Sprites larger than this on either side get a texture of their own.
constexpr int kMaxAtlasSide = 512;

// Where a sprite's pixels live on one renderer.
struct SpriteTexture {
    std::shared_ptr<RenderBackend::Token> token;
    SDL_Texture* texture = nullptr;
    bool owned = false;  // own texture (freed with the sprite), not an atlas slot
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // The sprite's top-left texel in the texture, and the texture's size.
    int x = 0, y = 0, textureW = 0, textureH = 0;
    ~SpriteTexture() {
        if (owned && texture && token && token->alive) SDL_DestroyTexture(texture);
    }
};

// `rb` (red and blue in bytes 2 and 0) and `g` (byte 1) blended at alpha `a`
// over the target pixel `d`, as SDL_BLENDMODE_BLEND does: colour =
// src * a + dst * (1 - a), two channels at a time in 8.8 fixed point (an a
// of 255 weighs 256: full); alpha = a + dst * (1 - a).
inline Uint32 blendOver(Uint32 d, Uint32 rb, Uint32 g, Uint32 a) {
    const Uint32 w = a + (a >> 7), iw = 256 - w;
    const Uint32 orb = ((rb * w + (d & 0xff00ffu) * iw) >> 8) & 0xff00ffu;
    const Uint32 og = ((g * w + (d & 0xff00u) * iw) >> 8) & 0xff00u;
    const Uint32 da = d >> 24;  // 255 on a cleared target: it stays so
    const Uint32 oa = da == 255 ? 255 : (a * 255 + da * (255 - a) + 127) / 255;
    return oa << 24 | orb | og;
}

// x / 255, truncated, for x up to 255 * 255 (a product of two channels).
inline Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// The part of a surface a batch may draw on: the surface within its clip.
SDL_Rect drawable(const SDL_Surface* s, const DrawList::Batch& b) {
    int x0 = 0, y0 = 0, x1 = s->w, y1 = s->h;
    if (b.clip.w >= 0) {
        x0 = std::max(x0, b.clip.x), y0 = std::max(y0, b.clip.y);
        x1 = std::min(x1, b.clip.x + b.clip.w), y1 = std::min(y1, b.clip.y + b.clip.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Uint32* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
}
const Uint32* rowOf(const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
}

#if defined(__SSE2__)
// n target pixels of a picture's row blended as pictureSurface blends them
// one by one (the texel at byte offset columns[i] of `src`, RGBA, tinted by
// `tint`: B, G, R, A in 16-bit lanes, twice; then blendOver), two pixels at
// a time in 16-bit lanes, with the same roundings: the same bytes.
void sampledRow(Uint32* p, const std::uint8_t* src, const int* columns, int n, __m128i tint) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), c127 = _mm_set1_epi16(127);
    const __m128i c255 = _mm_set1_epi16(255), c256 = _mm_set1_epi16(256);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
    for (int i = 0; i + 2 <= n; i += 2) {
        Uint32 t0, t1;
        std::memcpy(&t0, src + columns[i], 4);
        std::memcpy(&t1, src + columns[i + 1], 4);
        if (((t0 | t1) >> 24) == 0) continue;  // both transparent
        __m128i t = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t0)), _mm_cvtsi32_si128(int(t1))), zero);
        t = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));  // RGBA -> BGRA
        const __m128i c = div255(_mm_mullo_epi16(t, tint));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i w = _mm_add_epi16(a, _mm_srli_epi16(a, 7)), iw = _mm_sub_epi16(c256, w);
        const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), zero);
        const __m128i colour = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(c, w), _mm_mullo_epi16(d, iw)), 8);
        const __m128i alpha =
            div255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, c255), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a))), c127));
        const __m128i out = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alpha));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(out, out));
    }
}
#endif

// n pixels from p blended with one colour (rb, g as blendOver takes them)
// at alpha a, as blendOver does each; four at a time in 16-bit lanes where
// SSE2 is, with the same roundings.
void blendRow(Uint32* p, int n, Uint32 rb, Uint32 g, Uint32 a) {
    int i = 0;
#if defined(__SSE2__)
    const Uint32 w = a + (a >> 7), iw = 256 - w;
    const short r = short(rb >> 16), b = short(rb & 0xff), gg = short(g >> 8);
    // B, G, R, A lanes: colour = (c w + d iw) >> 8, alpha = (a 255 + 127 + da (255 - a)) / 255.
    const __m128i add = _mm_set_epi16(short(a * 255 + 127), short(r * w), short(gg * w), short(b * w), short(a * 255 + 127),
                                      short(r * w), short(gg * w), short(b * w));
    const __m128i mul = _mm_set_epi16(short(255 - a), short(iw), short(iw), short(iw), short(255 - a), short(iw), short(iw), short(iw));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0), zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto blend = [&](__m128i d) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, mul), add);
        const __m128i alpha = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_srli_epi16(x, 8)), _mm_and_si128(alphaLanes, alpha));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                         _mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero)), blend(_mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i) p[i] = blendOver(p[i], rb, g, a);
}

#if VX_PERMUTED_ROWS
// A scaled row, eight target pixels at a time (AVX2): group g reads the
// sixteen source pixels from window[g] and picks lane lanes[8 g + k]
// (0..15) for pixel k, with two lane permutes and a blend.
__attribute__((target("avx2"))) void permutedRow(Uint32* to, const Uint32* from, const int* window,
                                                 const std::int32_t* lanes, int groups) {
    const __m256i seven = _mm256_set1_epi32(7);
    for (int g = 0; g < groups; ++g) {
        const Uint32* at = from + window[g];
        const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 * g));
        const __m256i low = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lane);
        const __m256i high = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8)), lane);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8 * g),
                            _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(lane, seven)));
    }
}

bool canPermute() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

}  // namespace

RenderBackend::~RenderBackend() {
    if (token_) token_->alive = false;
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (Cache& c : caches_) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        if (c.surface) SDL_FreeSurface(c.surface);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem stays up until the process ends: shutting it down
    // unloads the X libraries it opened, and with them the means to account
    // for the little they keep for the process's lifetime.
}

bool RenderBackend::makeRenderer(SDL_Renderer* r, std::string& error) {
    if (!r) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = r;
    token_ = std::make_shared<Token>();
    token_->renderer = r;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    refreshSize();
    return addPage();
}

bool RenderBackend::openOffscreen(int width, int height, std::string& error) {
    // The software renderer draws into a memory surface: no video driver needed.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error = SDL_GetError();
        return false;
    }
    target_ = surface_;
    return makeRenderer(SDL_CreateSoftwareRenderer(surface_), error);
}

bool RenderBackend::openWindow(const WindowSettings& s, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, rflags);
    // Covers machines where an accelerated renderer cannot be created; vsync is not requested in
    // this case.
    if (!r) r = SDL_CreateRenderer(window_, -1, 0);  // any renderer, e.g. software under Xvfb
    return makeRenderer(r, error);
}

void RenderBackend::refreshSize() {
    if (!renderer_) return;
    // In pixels, which on a high-DPI display can exceed the window size.
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

// Render pixels per window unit on each axis: a window 800 units wide with an output of 1600
// pixels gives 2. Without a window, or with a zero-sized one, the scale is 1, which also avoids a
// division by zero.
Vec2 RenderBackend::pointScale() const {
    if (!window_) return {1, 1};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {1, 1};
    return {float(width_) / float(w), float(height_) / float(h)};
}

void RenderBackend::toggleFullscreen() {
    if (!window_) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Switching modes changes the output size, so the cached width and height are read again.
    refreshSize();
}

void RenderBackend::clear(Color c, int rowFrom, int rowTo) {
    Color32 k = Color32::fromColor(c);
    if (intoOwnCache()) {
        const int y0 = std::clamp(rowTo < 0 ? 0 : rowFrom, 0, target_->h), y1 = rowTo < 0 ? target_->h : std::clamp(rowTo, y0, target_->h);
        const Uint32 v = 0xff000000u | Uint32(k.r) << 16 | Uint32(k.g) << 8 | k.b;
        for (int y = y0; y < y1; ++y) std::fill_n(rowOf(target_, y), target_->w, v);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, 255);
    if (rowTo < 0) {
        SDL_RenderClear(renderer_);
        return;
    }
    SDL_Rect target{};
    SDL_RenderGetViewport(renderer_, &target);
    const SDL_Rect rows{0, rowFrom, target.w, rowTo - rowFrom};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &rows);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool RenderBackend::makeCache(int slot, int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0 || slot < 0 || slot >= kCacheSlots) return false;
    Cache& c = caches_[slot];
    if (c.made() && c.width == width && c.height == height && (c.surface != nullptr) == drawsOwnPixels()) return true;
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.surface) SDL_FreeSurface(c.surface);
    c = {};
    if (drawsOwnPixels()) {
        c.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!c.surface) return false;
        c.width = width;
        c.height = height;
        return true;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    if ((info.max_texture_width > 0 && width > info.max_texture_width) ||
        (info.max_texture_height > 0 && height > info.max_texture_height))
        return false;
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!c.texture) return false;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    // A scaled copy samples the nearest texel in software (linear costs
    // several times more there) and linearly where the GPU does it for free.
    SDL_SetTextureScaleMode(c.texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    c.width = width;
    c.height = height;
    return true;
}

bool RenderBackend::drawIntoCache(int slot) {
    if (slot < 0) {
        const bool own = intoOwnCache();
        intoCache_ = false;
        target_ = surface_;
        return own || SDL_SetRenderTarget(renderer_, nullptr) == 0;
    }
    if (slot >= kCacheSlots || !caches_[slot].made()) return false;
    if (caches_[slot].surface) {
        intoCache_ = true;
        target_ = caches_[slot].surface;
        return true;
    }
    caches_[slot].read = false;
    intoCache_ = SDL_SetRenderTarget(renderer_, caches_[slot].texture) == 0;
    return intoCache_;
}

void RenderBackend::fillSurface(const DrawList::Batch& b) {
    SDL_RenderFlush(renderer_);  // what SDL has queued lies below
    SDL_Surface* s = target_;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    const SDL_Rect area = drawable(s, b);
    const int cx0 = area.x, cy0 = area.y, cx1 = area.x + area.w, cy1 = area.y + area.h;
    for (std::size_t q = 0; q + 3 < b.vertices.size(); q += 4) {
        const DrawVertex& tl = b.vertices[q];
        const DrawVertex& br = b.vertices[q + 2];
        // As SDL places a filled rectangle: the start and the size truncated apart.
        const int x = int(tl.x), y = int(tl.y);
        const int x0 = std::max(x, cx0), y0 = std::max(y, cy0);
        const int x1 = std::min(x + int(br.x - tl.x), cx1), y1 = std::min(y + int(br.y - tl.y), cy1);
        if (x0 >= x1 || y0 >= y1) continue;
        const Color32 c = tl.color;
        const Uint32 rb = Uint32(c.r) << 16 | c.b, g = Uint32(c.g) << 8;
        for (int row = y0; row < y1; ++row) {
            Uint32* p = rowOf(s, row) + x0;
            const int n = x1 - x0;
            if (c.a == 255 || !b.blend) {
                std::fill_n(p, n, 0xff000000u | rb | g);
                continue;
            }
            blendRow(p, n, rb, g, c.a);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

bool RenderBackend::pictureSurface(const DrawList::Batch& b, std::uint32_t index, const Sprite& sprite, bool always) {
    const auto* st = static_cast<const SpriteTexture*>(sprite.backendData.get());
    if (!st || st->token != token_ || st->texture != b.texture ||
        sprite.rgba.size() < std::size_t(sprite.width) * std::size_t(sprite.height) * 4)
        return false;
    const DrawVertex& tl = b.vertices[std::size_t(b.indices[index])];
    const DrawVertex& br = b.vertices[std::size_t(b.indices[index + 2])];
    // As SDL turns the upright quad into a copy: whole texels from the
    // texture coordinates (start and size truncated apart, a negative size
    // mirrors), whole target pixels likewise.
    const float tw = float(st->textureW), th = float(st->textureH);
    int sx = int(tl.u * tw), sy = int(tl.v * th);
    int sw = int(br.u * tw - float(sx)), sh = int(br.v * th - float(sy));
    const int dx = int(tl.x), dy = int(tl.y);
    const int dw = int(br.x - tl.x), dh = int(br.y - tl.y);
    if (sw == 0 || sh == 0) return false;
    const bool mirrorX = sw < 0, mirrorY = sh < 0;
    if (mirrorX) sw = -sw, sx -= sw;
    if (mirrorY) sh = -sh, sy -= sh;
    const Color32 k = tl.color;
    if (sw == dw && sh == dh && !mirrorX && !mirrorY && k == Color32{} && !always && !b.blend) return false;
    if (dw <= 0 || dh <= 0) return true;
    const SDL_Rect area = drawable(target_, b);
    const int x0 = std::max(dx, area.x), x1 = std::min(dx + dw, area.x + area.w);
    const int y0 = std::max(dy, area.y), y1 = std::min(dy + dh, area.y + area.h);
    if (x0 >= x1 || y0 >= y1) return true;
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
    // Nearest texels as SDL's scaling blit takes them: 16.16 fixed point
    // steps from the middle of the first pixel; a mirrored copy reads the
    // scaled picture backwards. Texels are counted from the sprite's corner.
    const Uint32 stepX = (Uint32(sw) << 16) / Uint32(dw), stepY = (Uint32(sh) << 16) / Uint32(dh);
    auto texel = [](Uint32 step, int i, int n, bool mirror) {
        const Uint32 at = Uint32(mirror ? n - 1 - i : i);
        return int((step / 2 + at * step) >> 16);
    };
    const int n = x1 - x0;
    columns_.resize(std::size_t(n));
    int* const columns = columns_.data();  // byte offset of each column's texel in its row; -1: none
    const int ox = sx - st->x, oy = sy - st->y;
    for (int i = 0; i < n; ++i) {
        const int c = ox + texel(stepX, x0 + i - dx, dw, mirrorX);
        columns[i] = c >= 0 && c < sprite.width ? c * 4 : -1;
    }
    // The tint multiplies each texel (truncated, as SDL modulates it);
    // transparent texels (most of a label's) are passed over first.
    const Uint32 kr = k.r, kg = k.g, kb = k.b, ka = k.a;
    const bool blend = b.blend, white = kr == 255 && kg == 255 && kb == 255;  // a fade tints alpha only
#if defined(__SSE2__)
    // Blended with every column on the picture: two pixels at a time, the
    // last (odd) one below.
    const bool paired = blend && columns[0] >= 0 && columns[n - 1] >= 0;
    const __m128i tint = _mm_set_epi16(short(ka), short(kr), short(kg), short(kb), short(ka), short(kr), short(kg), short(kb));
#else
    const bool paired = false;
#endif
    for (int y = y0; y < y1; ++y) {
        const int r = oy + texel(stepY, y - dy, dh, mirrorY);
        if (r < 0 || r >= sprite.height) continue;
        const std::uint8_t* const src = sprite.rgba.data() + std::size_t(r) * std::size_t(sprite.width) * 4;
        Uint32* const p = rowOf(target_, y) + x0;
        int i = 0;
#if defined(__SSE2__)
        if (paired) {
            sampledRow(p, src, columns, n, tint);
            i = n & ~1;
        }
#endif
        for (; i < n; ++i) {
            if (columns[i] < 0) continue;
            const std::uint8_t* t = src + columns[i];
            const Uint32 ta = t[3];
            if (ta == 0 && blend) continue;
            const Uint32 a = div255(ta * ka);
            Uint32 rb, g;
            if (white) {
                rb = Uint32(t[0]) << 16 | t[2], g = Uint32(t[1]) << 8;
            } else {
                rb = div255(t[0] * kr) << 16 | div255(t[2] * kb), g = div255(t[1] * kg) << 8;
            }
            if (a == 255 || !blend) p[i] = a << 24 | rb | g;
            else if (a != 0) p[i] = blendOver(p[i], rb, g, a);
        }
    }
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    return true;
}

void RenderBackend::drawTextured(const DrawList::Batch& b) {
    auto* texture = static_cast<SDL_Texture*>(b.texture);
    if (texture) SDL_SetTextureBlendMode(texture, b.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // SDL draws the indices [from, to) of the batch.
    const bool own = intoOwnCache();  // SDL cannot draw there
    auto sdl = [&](std::size_t from, std::size_t to) {
        if (from < to && !own)
            SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(b.vertices.data()),
                               int(b.vertices.size()), b.indices.data() + from, int(to - from));
    };
    std::size_t done = 0;  // indices drawn so far, by SDL or here
    bool flushed = false;  // SDL's work so far is in the surface
    for (const DrawList::Batch::Picture& q : b.pictures) {
        if (q.index < done) continue;
        if (q.index > done) {
            // What lies between (shapes, turned quads, quads SDL copies as
            // fast) is drawn by SDL, below this quad.
            sdl(done, q.index);
            done = q.index;
            flushed = false;
        }
        if (!flushed) SDL_RenderFlush(renderer_), flushed = true;
        if (pictureSurface(b, q.index, *q.sprite, own)) done = q.index + 6, ++sampled_;
    }
    sdl(done, b.indices.size());
}

void RenderBackend::copyCache(int slot, int x, int y) {
    if (slot < 0 || slot >= kCacheSlots || !caches_[slot].made()) return;
    if (const SDL_Surface* from = caches_[slot].surface) {
        // Row by row from our pixels: the part of the cache that lies over
        // the output.
        SDL_RenderFlush(renderer_);
        const int x0 = std::max(0, -x), x1 = std::min(width_, from->w - x);
        const int y0 = std::max(0, -y), y1 = std::min(height_, from->h - y);
        for (int j = y0; j < y1; ++j)
            if (x1 > x0)
                std::memcpy(rowOf(surface_, j) + x0, rowOf(from, j + y) + x + x0, std::size_t(x1 - x0) * 4);
        return;
    }
    const SDL_Rect src{x, y, width_, height_};
    SDL_RenderCopy(renderer_, caches_[slot].texture, &src, nullptr);
}

bool RenderBackend::scaleIntoSurface(Cache& c, float x, float y, float w, float h) {
    if (!c.read && !c.surface) {
        // Read once after the cache was drawn: the camera zooms for many
        // frames over the same cache.
        c.pixels.resize(std::size_t(c.width) * std::size_t(c.height));
        if (SDL_SetRenderTarget(renderer_, c.texture) != 0) return false;
        const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, c.pixels.data(), c.width * 4) == 0;
        SDL_SetRenderTarget(renderer_, nullptr);
        if (!ok) return false;
        c.read = true;
    }
    SDL_RenderFlush(renderer_);  // what SDL has queued lies below
    SDL_Surface* s = surface_;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    // Each target pixel shows the cache pixel under its centre.
    const double sx = double(w) / s->w, sy = double(h) / s->h;
    auto sample = [](double at, int size) { return std::clamp(int(std::floor(at)), 0, size - 1); };
    runs_.clear();
    columns_.resize(std::size_t(s->w));
    for (int i = 0; i < s->w; ++i) {
        const int from = sample(x + (i + 0.5) * sx, c.width);
        columns_[std::size_t(i)] = from;
        if (!runs_.empty() && runs_.back().from + runs_.back().count == from) ++runs_.back().count;
        else runs_.push_back({i, from, 1});
    }
    // Zoomed in further, runs get short (a texel shown twice every few
    // pixels): then each pixel is looked up on its own.
    const bool gather = runs_.size() * 6 > std::size_t(s->w);
    const int* const columns = columns_.data();
    // Scaled by up to about two either way (each eight target columns show
    // cache pixels within sixteen neighbours), with AVX2: eight pixels at a
    // time, from two loads, two lane permutes and a blend.
    int wide = 0;  // groups of eight target pixels
#if VX_PERMUTED_ROWS
    if (canPermute() && c.width >= 16) {
        wide = s->w / 8;
        windows_.resize(std::size_t(wide));
        lanes_.resize(std::size_t(wide) * 8);
        for (int g = 0; g < wide; ++g) {
            const int* col = columns + 8 * g;
            const int window = std::min(col[0], c.width - 16);
            if (col[7] < col[0] || col[7] - window > 15) {
                wide = 0;
                break;
            }
            windows_[std::size_t(g)] = window;
            for (int k = 0; k < 8; ++k) lanes_[std::size_t(8 * g + k)] = col[k] - window;
        }
    }
#endif
    int last = -1;
    for (int j = 0; j < s->h; ++j) {
        const int row = sample(y + (j + 0.5) * sy, c.height);
        Uint32* p = rowOf(s, j);
        if (row == last) {
            std::memcpy(p, rowOf(s, j - 1), std::size_t(s->w) * 4);  // the row above shows the same
            continue;
        }
        const Uint32* q = c.surface ? rowOf(c.surface, row) : c.pixels.data() + std::size_t(row) * std::size_t(c.width);
        if (wide > 0) {
#if VX_PERMUTED_ROWS
            permutedRow(p, q, windows_.data(), lanes_.data(), wide);
#endif
            for (int i = 8 * wide; i < s->w; ++i) p[i] = q[columns[i]];
        } else if (gather) {
            for (int i = 0; i < s->w; ++i) p[i] = q[columns[i]];
        } else {
            for (const Run& r : runs_) std::memcpy(p + r.to, q + r.from, std::size_t(r.count) * 4);
        }
        last = row;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

namespace {

// A run of whole source pixels [from, from + count) and the target pixels
// [to0, to1) it is copied onto.
struct CopyBand {
    int from = 0, count = 0, to0 = 0, to1 = 0;
};

// Whole source pixels s0..s1 of a scaled copy: pixel s covers the target from
// round((s - origin) * scale) to the next one's start. The outer pixels may
// reach past the target (0..limit): each becomes a band of its own, clamped
// to the target, which shows the same one pixel; the pixels between them
// always land within it. At most three bands.
int copyBands(int s0, int s1, float origin, float scale, int limit, CopyBand out[3]) {
    auto at = [&](int s) { return int(std::lround((float(s) - origin) * scale)); };
    int n = 0;
    auto add = [&](int from, int count, int to0, int to1) {
        to0 = std::max(to0, 0), to1 = std::min(to1, limit);
        if (count > 0 && to1 > to0) out[n++] = {from, count, to0, to1};
    };
    if (s1 - s0 <= 2) {
        for (int s = s0; s < s1; ++s) add(s, 1, at(s), at(s + 1));
        return n;
    }
    const bool first = at(s0) < 0, last = at(s1) > limit;
    const int a = first ? s0 + 1 : s0, b = last ? s1 - 1 : s1;
    if (first) add(s0, 1, at(s0), at(a));
    add(a, b - a, at(a), at(b));
    if (last) add(b, 1, at(b), at(s1));
    return n;
}

}  // namespace

void RenderBackend::copyCacheScaled(int slot, float x, float y, float w, float h) {
    if (slot < 0 || slot >= kCacheSlots || !caches_[slot].made() || w <= 0 || h <= 0) return;
    if (surface_ && !intoCache_ && scaleIntoSurface(caches_[slot], x, y, w, h)) return;
    if (!caches_[slot].texture) return;
    // SDL takes whole source pixels and whole output pixels (it truncates
    // fractions): the whole source pixels around the part, onto the output
    // rectangle they cover, each edge rounded to the nearest pixel. That
    // rectangle reaches past the target by part of a pixel on most frames of
    // a zoom, and SDL's software renderer scales such a copy into a
    // temporary surface of its whole size first (several times the cost):
    // the outer rows and columns, clamped to the target, are copies of their
    // own, so every copy lies within it.
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float x1 = std::ceil(x + w), y1 = std::ceil(y + h);
    const float sx = float(width_) / w, sy = float(height_) / h;
    CopyBand cols[3], rows[3];
    const int nc = copyBands(int(x0), int(x1), x, sx, width_, cols);
    const int nr = copyBands(int(y0), int(y1), y, sy, height_, rows);
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) {
            const SDL_Rect src{cols[c].from, rows[r].from, cols[c].count, rows[r].count};
            const SDL_Rect dst{cols[c].to0, rows[r].to0, cols[c].to1 - cols[c].to0, rows[r].to1 - rows[r].to0};
            SDL_RenderCopy(renderer_, caches_[slot].texture, &src, &dst);
        }
}

int RenderBackend::submit(const DrawList& list) {
    int sent = 0;
    sampled_ = 0;
    DrawList::Clip current;
    for (int i = 0; i < list.batchCount(); ++i) {
        const DrawList::Batch& b = list.batch(i);
        if (b.indices.empty()) continue;
        if (!(b.clip == current)) {
            if (b.clip.w < 0) {
                SDL_RenderSetClipRect(renderer_, nullptr);
            } else {
                SDL_Rect r{b.clip.x, b.clip.y, b.clip.w, b.clip.h};
                SDL_RenderSetClipRect(renderer_, &r);
            }
            current = b.clip;
        }
        // Our own loops draw into the offscreen surface and our caches.
        const bool own = drawsOwnPixels() && (!intoCache_ || intoOwnCache());
        if (b.fill && own) {
            fillSurface(b);
            ++sent;
            continue;
        }
        if ((!b.pictures.empty() && own) || intoOwnCache()) {
            drawTextured(b);
            ++sent;
            continue;
        }
        if (b.fill) {
            // Filled rectangles, as the geometry of an upright quad would
            // cover them (SDL truncates the start and the size apart).
            // A rectangle of full alpha replaces the pixels: SDL fills it
            // without blending, at memset speed.
            bool blending = false;
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            for (std::size_t q = 0; q + 3 < b.vertices.size(); q += 4) {
                const DrawVertex& tl = b.vertices[q];
                const DrawVertex& br = b.vertices[q + 2];
                if (const bool blend = b.blend && tl.color.a != 255; blend != blending) {
                    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    blending = blend;
                }
                SDL_SetRenderDrawColor(renderer_, tl.color.r, tl.color.g, tl.color.b, tl.color.a);
                const SDL_FRect r{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
                SDL_RenderFillRectF(renderer_, &r);
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            ++sent;
            continue;
        }
        auto* texture = static_cast<SDL_Texture*>(b.texture);
        if (texture) SDL_SetTextureBlendMode(texture, b.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, texture,
                           reinterpret_cast<const SDL_Vertex*>(b.vertices.data()), int(b.vertices.size()),
                           b.indices.data(), int(b.indices.size()));
        ++sent;
    }
    if (current.w >= 0) SDL_RenderSetClipRect(renderer_, nullptr);
    return sent;
}

void RenderBackend::present() {
    // Offscreen drawing goes straight into the surface, so there is nothing to show.
    if (window_) SDL_RenderPresent(renderer_);
}

bool RenderBackend::readPixels(FrameImage& out) {
    if (!renderer_) return false;
    out.width = width_;
    out.height = height_;
    // Four bytes per pixel with no row padding, which is why the pitch passed below is width_ * 4.
    out.rgba.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
    if (surface_) {
        // The offscreen target is the surface itself.
        return SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                                 SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width_ * 4) == 0;
    }
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width_ * 4) == 0;
}

bool RenderBackend::addPage() {
    Page p;
    p.size = kPageSize;
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.size, p.size);
    if (!p.texture) return false;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    // Smooth scaling where the GPU makes it free; the software renderer keeps
    // nearest sampling (its linear stretch costs several times more).
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    // A new texture's pixels are undefined in OpenGL: the page is not
    // cleared (16 MB to write and upload at start-up), each sprite is
    // uploaded with a transparent border instead (textureFor), so every
    // texel a sample can reach is defined.
    if (pages_.empty()) {
        // A white block in the corner for untextured shapes.
        Uint32 white[8 * 8];
        std::fill(std::begin(white), std::end(white), 0xffffffffu);
        SDL_Rect r{0, 0, 8, 8};
        SDL_UpdateTexture(p.texture, &r, white, 8 * 4);
        whiteU_ = 4.0f / p.size;
        whiteV_ = 4.0f / p.size;
        p.shelfX = 8 + kPadding;
        p.shelfH = 8;
    }
    pages_.push_back(p);
    return true;
}

// Shelf packing: slots fill a row from left to right, and the tallest slot sets where the next row
// begins. On a fresh first page a 30 by 20 sprite needs 32 by 22 with padding; it lands at (10,
// 0), moving shelfX to 42 and shelfH to 22. Slots are never handed back.
bool RenderBackend::place(int w, int h, int& page, int& x, int& y) {
    w += kPadding;
    h += kPadding;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Page& p = pages_[i];
        if (p.shelfX + w > p.size) {  // next shelf
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfY + h > p.size) continue;
        x = p.shelfX;
        y = p.shelfY;
        p.shelfX += w;
        p.shelfH = std::max(p.shelfH, h);
        page = int(i);
        return true;
    }
    if (!addPage()) return false;
    // Padding is taken off again because the repeated call adds it. The recursion ends at the new
    // page as long as the padded size fits an empty one, which the size limit in textureFor
    // ensures.
    return place(w - kPadding, h - kPadding, page, x, y);
}

// Converts the sprite's RGBA bytes to the ARGB layout of the textures. With into set, the pixels
// go to area within it; otherwise a texture of the sprite's size is created, and the caller must
// own it. s.rgba must hold width * height * 4 bytes.
SDL_Texture* RenderBackend::upload(const Sprite& s, SDL_Texture* into, const SDL_Rect* area) {
    std::vector<Uint32> argb(std::size_t(s.width) * std::size_t(s.height));
    SDL_ConvertPixels(s.width, s.height, SDL_PIXELFORMAT_RGBA32, s.rgba.data(), s.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), s.width * 4);
    if (!into) {
        into = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.width, s.height);
        if (!into) return nullptr;
        SDL_SetTextureBlendMode(into, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(into, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(into, area, argb.data(), s.width * 4);
    return into;
}

void RenderBackend::uploadBordered(const Sprite& s, const Page& page, int x, int y) {
    // The sprite's slot and one transparent texel around it, within the page
    // (the slots lie kPadding = 2 apart: each border takes one of the two).
    const int bw = s.width + 2, bh = s.height + 2;
    std::vector<Uint32> argb(std::size_t(bw) * std::size_t(bh), 0);
    SDL_ConvertPixels(s.width, s.height, SDL_PIXELFORMAT_RGBA32, s.rgba.data(), s.width * 4, SDL_PIXELFORMAT_ARGB8888,
                      argb.data() + bw + 1, bw * 4);
    const int x0 = std::max(x - 1, 0), y0 = std::max(y - 1, 0);
    const int x1 = std::min(x + s.width + 1, page.size), y1 = std::min(y + s.height + 1, page.size);
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_UpdateTexture(page.texture, &r, argb.data() + std::size_t(y0 - (y - 1)) * std::size_t(bw) + std::size_t(x0 - (x - 1)),
                      bw * 4);
}

SDL_Texture* RenderBackend::textureFor(const Sprite& s, float& u0, float& v0, float& u1, float& v1) {
    if (!renderer_ || s.width <= 0 || s.height <= 0) return nullptr;
    auto* st = static_cast<SpriteTexture*>(s.backendData.get());
    if (!st || st->token != token_) {
        auto made = std::make_shared<SpriteTexture>();
        made->token = token_;
        if (s.atlas && s.width <= kMaxAtlasSide && s.height <= kMaxAtlasSide) {
            int page = 0, x = 0, y = 0;
            if (!place(s.width, s.height, page, x, y)) return nullptr;
            uploadBordered(s, pages_[std::size_t(page)], x, y);
            const float size = float(pages_[std::size_t(page)].size);
            made->texture = pages_[std::size_t(page)].texture;
            // Exact texel edges: SDL's software renderer turns upright quads
            // into whole-pixel source rectangles. The padding around each
            // slot is transparent, so edge samples bleed nothing visible.
            made->x = x, made->y = y;
            made->textureW = made->textureH = pages_[std::size_t(page)].size;
            made->u0 = float(x) / size;
            made->v0 = float(y) / size;
            made->u1 = float(x + s.width) / size;
            made->v1 = float(y + s.height) / size;
        } else {
            made->texture = upload(s, nullptr, nullptr);
            made->owned = true;
            made->textureW = s.width, made->textureH = s.height;
            if (!made->texture) return nullptr;
        }
        s.backendData = made;
        st = made.get();
    }
    u0 = st->u0;
    v0 = st->v0;
    u1 = st->u1;
    v1 = st->v1;
    return st->texture;
}

SDL_Texture* RenderBackend::whiteTexel(float& u, float& v) {
    if (pages_.empty()) return nullptr;
    u = whiteU_;
    v = whiteV_;
    return pages_.front().texture;
}

}  // namespace vx
