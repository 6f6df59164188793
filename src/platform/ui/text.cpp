#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/service.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace vx {

// The order matters: prepare and draw take the column as value % 3 and the row as value / 3.
// MiddleRight is 5, so row 1, column 2.
VX_ENUM(TextAnchor, {{"UpperLeft", 0},
                     {"UpperCenter", 1},
                     {"UpperRight", 2},
                     {"MiddleLeft", 3},
                     {"MiddleCenter", 4},
                     {"MiddleRight", 5},
                     {"LowerLeft", 6},
                     {"LowerCenter", 7},
                     {"LowerRight", 8}});

VX_COMPONENT(Text) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("color", static_cast<Color Text::*>(&Text::color));
    t.field("alignment", &Text::alignment);
    t.field("outline", &Text::outline);
    t.field("outlineColor", &Text::outlineColor);
    t.field("outlineWidth", &Text::outlineWidth);
    t.field("wrap", &Text::wrap);
    t.field("raycastTarget", static_cast<bool Text::*>(&Text::raycastTarget));
}

namespace {

// Open fonts by file, pixel size and outline width, for the whole process;
// closed at exit.
struct FontCache {
    // The outline width is part of the key because it is a setting of the font object itself; body
    // and outline need separate ones. Null entries record fonts that failed to open, so the same
    // key is not tried again.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    bool ready = false;
    // Fonts have to be closed before TTF_Quit shuts the library down.
    ~FontCache() {
        for (auto& [key, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ready) TTF_Quit();
    }
};

// The font cache and SDL_ttf are shared by every world of the process: text
// is rasterised under this lock (worlds may run on several threads).
std::mutex gFontMutex;

// The caller must hold gFontMutex. The font stays owned by the cache and must not be closed; null
// means SDL_ttf did not start or the file did not open.
TTF_Font* openFont(const std::string& file, int size, int outline) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    bool& ready = cache.ready;
    static bool reported = false;
    if (!ready) {
        // A failed start is tried again on the next call but logged once.
        if (TTF_Init() != 0) {
            if (!reported) log::error(std::string("cannot start the font renderer: ") + TTF_GetError());
            reported = true;
            return nullptr;
        }
        ready = true;
    }
    auto key = std::make_tuple(file, size, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    std::string path = std::string(VORLIX_FONT_DIR) + "/" + file;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        // Keyed by file alone, so a missing font is logged once and not again for each size or
        // outline.
        static std::map<std::string, bool> missing;
        if (!missing[file]) log::error("cannot open font " + path + ": " + TTF_GetError());
        missing[file] = true;
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    fonts[key] = f;
    return f;
}

// RGBA8 copy of a 32-bit surface.
std::vector<std::uint8_t> rgbaOf(SDL_Surface* s) {
    std::vector<std::uint8_t> px(std::size_t(s->w) * std::size_t(s->h) * 4);
    // Rows of the surface may be padded (pitch); the copy is packed at w * 4 bytes, in R, G, B, A
    // byte order on any machine.
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, px.data(), s->w * 4);
    return px;
}

// The width in pixels of the widest line of `text` (lines split at '\n').
int widestLine(TTF_Font* font, const std::string& text) {
    int widest = 1;
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        begin = end + 1;
    }
    return widest;
}

// Labels of one look share its picture: hit labels repeat a few words all
// fight long, and each would otherwise be rasterised afresh as it appears.
// Per world (its pictures' textures belong to its renderer); the looks used
// last are kept, kKept of them.
class TextPictures : public Service {
public:
    using Service::Service;
    using Key = std::tuple<std::string, std::string, int, int, int, int, std::uint32_t, std::uint32_t>;
    struct Picture {
        std::shared_ptr<Sprite> sprite;
        int width = 0, height = 0;
    };
    static constexpr std::size_t kKept = 64;

    const Picture* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        used_.splice(used_.begin(), used_, it->second);  // the latest first
        return &it->second->second;
    }
    void keep(const Key& key, Picture picture) {
        if (auto it = index_.find(key); it != index_.end()) {
            used_.erase(it->second);
            index_.erase(it);
        }
        used_.emplace_front(key, std::move(picture));
        index_[key] = used_.begin();
        if (used_.size() > kKept) {
            index_.erase(used_.back().first);
            used_.pop_back();
        }
    }

private:
    std::list<std::pair<Key, Picture>> used_;
    std::map<Key, std::list<std::pair<Key, Picture>>::iterator> index_;
};

std::uint32_t packed(Color32 c) {
    return std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
}

}  // namespace

struct Text::Raster {
    TextPictures::Key look;  // what the picture shows
    float ppu = 1;
    std::shared_ptr<Sprite> sprite;  // null: nothing to draw (empty text)
    int width = 0, height = 0;
};

// Labels let the pointer through to the element beneath them unless this is switched on.
Text::Text() { raycastTarget = false; }
Text::~Text() = default;

void Text::onDestroy() {
    raster_.reset();
    steady_ = {};
}

void Text::prepare(float ppu) {
    if (ppu <= 0) ppu = 1;
    const int pixelSize = std::max(1, int(std::lround(float(fontSize) * ppu)));
    const int outlinePx = outline ? std::max(1, int(std::lround(float(outlineWidth) * ppu))) : 0;
    int wrapPx = 0;
    if (wrap)
        if (auto* rt = rectTransform()) wrapPx = std::max(1, int(rt->rect().width * ppu));
    const int align = int(alignment) % 3;
    Color32 fill = Color32::fromColor({color.r, color.g, color.b, 1});
    Color32 edge = Color32::fromColor(outlineColor);
    const TextPictures::Key key{text, font, pixelSize, outlinePx, wrapPx, align, packed(fill), outline ? packed(edge) : 0};
    if (raster_ && raster_->look == key) return;

    if (!raster_) raster_ = std::make_unique<Raster>();
    Raster& r = *raster_;
    r.look = key;
    r.ppu = ppu;
    r.sprite.reset();
    r.width = r.height = 0;
    if (text.empty()) return;
    // Another label of this look made its picture already.
    auto& pictures = world().service<TextPictures>();
    if (const TextPictures::Picture* p = pictures.find(key)) {
        r.sprite = p->sprite;
        r.width = p->width;
        r.height = p->height;
        return;
    }
    ++renderCount_;

    std::lock_guard lock(gFontMutex);
    TTF_Font* f = openFont(font, pixelSize, 0);
    if (!f) return;
    const int wrapAlign = align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT;
    TTF_SetFontWrappedAlign(f, wrapAlign);
    const SDL_Color white{255, 255, 255, 255};
    // SDL_ttf breaks a line at a carriage return and again at the line feed
    // after it, so "\r\n" would leave an empty line: it is one break here.
    std::string shown = text;
    for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
        shown.erase(at, 1);
    // One line unless wrapping or line breaks ask for more (a wrap length of
    // 0 does not mean "no wrapping" in this SDL_ttf). Lines broken only by
    // the text's own line breaks wrap at the widest of them: the wrapped
    // picture can be as wide as the wrap length, and a huge one is wider
    // than a texture may be (the browser's is not drawn at all).
    const bool multiline = wrapPx > 0 || shown.find('\n') != std::string::npos;
    const Uint32 wrapLength = Uint32(wrapPx > 0 ? wrapPx : widestLine(f, shown) + 1);
    auto render = [&](TTF_Font* font, Uint32 length) {
        return multiline ? TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), white, length)
                         : TTF_RenderUTF8_Blended(font, shown.c_str(), white);
    };
    SDL_Surface* body = render(f, wrapLength);
    if (!body) return;
    std::vector<std::uint8_t> bodyPx = rgbaOf(body);
    int w = body->w, h = body->h;
    SDL_FreeSurface(body);

    std::vector<std::uint8_t> out;
    if (outlinePx > 0) {
        TTF_Font* of = openFont(font, pixelSize, outlinePx);
        if (of) TTF_SetFontWrappedAlign(of, wrapAlign);
        SDL_Surface* ring = of ? render(of, wrapLength + Uint32(2 * outlinePx)) : nullptr;
        if (ring) {
            const int W = ring->w, H = ring->h;
            std::vector<std::uint8_t> ringPx = rgbaOf(ring);
            SDL_FreeSurface(ring);
            out.assign(std::size_t(W) * std::size_t(H) * 4, 0);
            // Outline first, then the body "over" it at the outline offset.
            for (std::size_t i = 0; i < std::size_t(W) * H; ++i) {
                out[i * 4 + 0] = edge.r;
                out[i * 4 + 1] = edge.g;
                out[i * 4 + 2] = edge.b;
                out[i * 4 + 3] = std::uint8_t(ringPx[i * 4 + 3] * edge.a / 255);
            }
            // In whole numbers, alphas out of 255: the "over" colour is
            // (s sa 255 + d da (255 - sa)) / (sa 255 + da (255 - sa)) and
            // the alpha that denominator / 255, each rounded to nearest.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    int tx = x + outlinePx, ty = y + outlinePx;
                    if (tx >= W || ty >= H) continue;
                    std::uint8_t* d = &out[(std::size_t(ty) * W + tx) * 4];
                    const std::uint32_t sa = bodyPx[(std::size_t(y) * w + x) * 4 + 3];
                    if (sa == 0) continue;
                    const std::uint32_t da = d[3];
                    const std::uint32_t under = da * (255 - sa), total = sa * 255 + under;
                    auto mix = [&](std::uint8_t s, std::uint8_t dst) {
                        const std::uint32_t n = s * sa * 255 + dst * under;
                        return std::uint8_t((2 * n + total) / (2 * total));
                    };
                    d[0] = mix(fill.r, d[0]);
                    d[1] = mix(fill.g, d[1]);
                    d[2] = mix(fill.b, d[2]);
                    d[3] = std::uint8_t((2 * total + 255) / 510);
                }
            w = W;
            h = H;
        }
    }
    if (out.empty()) {
        out = std::move(bodyPx);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            out[i] = fill.r;
            out[i + 1] = fill.g;
            out[i + 2] = fill.b;
        }
    }
    r.sprite = Sprite::fromPixels("text:" + text, w, h, std::move(out), ppu);
    r.sprite->atlas = false;
    r.width = w;
    r.height = h;
    pictures.keep(key, {r.sprite, w, h});
}

// Pixels divided by the scale they were rendered at: 96 pixels at 1.5 per unit are 64 units. Empty
// or failed text gives zero.
Vec2 Text::preferredSize() {
    Canvas* c = gameObject().getComponentInParent<Canvas>();
    prepare(c ? c->scaleFactor() : 1);
    return {raster_->width / raster_->ppu, raster_->height / raster_->ppu};
}

void Text::draw(DrawList& list, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Canvas* c = gameObject().getComponentInParent<Canvas>();
    const float ppu = c ? c->scaleFactor() : 1;
    const int renders = renderCount_;
    prepare(ppu);
    if (!raster_ || !raster_->sprite) return;
    Color32 tint = Color32::fromColor({stateTint.r, stateTint.g, stateTint.b, color.a * stateTint.a * alpha});
    if (tint.a == 0) return;
    if (list.backend()) world().service<RenderService>().countText(renderCount_ != renders);
    const Rect box = rt->rect();
    const float w = raster_->width / ppu, h = raster_->height / ppu;
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    Rect r;
    r.width = w;
    r.height = h;
    r.x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    r.y = row == 0 ? box.y + box.height - h : row == 1 ? box.y + (box.height - h) / 2 : box.y;
    Vec2 q[4];
    screenQuad(*rt, r, q);
    // Unrotated, unscaled labels land on whole pixels so they stay crisp.
    Affine2 m = rt->transform().localToWorld();
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && std::fabs(m.a - ppu) < 1e-4f && std::fabs(m.d - ppu) < 1e-4f) {
        Vec2 snap{std::round(q[0].x) - q[0].x, std::round(q[0].y) - q[0].y};
        for (Vec2& p : q) p += snap;
    }
    list.quadSteady(*raster_->sprite, q, {0, 0}, {1, 1}, tint, steady_);
}

}  // namespace vx
