/*
 * Turns a path into sprite pixels, either by rasterising a named outline from its signed distance
 * or by decoding an image through SDL_image, and remakes sprites at other sizes. Options after a
 * question mark are split off first, and error text set along the way ends a load with null. Loads
 * and remakes both finish in Sprite::fromPixels, which derives the opacity, flatness and colour
 * runs, so pixels must be final before it is called. Pixels are RGBA8, top row first, with colour
 * not premultiplied by alpha.
 */
#include "platform/render/sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vx {

namespace {

// Atomic, so sprites made on different threads still get distinct ids. Counting starts at 1.
std::atomic<std::uint64_t> nextSpriteId{1};

// "name?k=v&k=v" -> name and options.
std::string splitOptions(const std::string& path, std::map<std::string, float>& options, std::string& error) {
    // "shape:rect?w=2&h=3" returns "shape:rect" with w = 2 and h = 3. A bad item does not stop the
    // loop, so error ends up naming the last bad one.
    auto q = path.find('?');
    if (q == std::string::npos) return path;
    std::string rest = path.substr(q + 1);
    std::size_t pos = 0;
    // The test is <= so that an empty tail is still looked at: "a?" and "a?w=1&" both yield an
    // empty item, which has no '=' and is reported.
    while (pos <= rest.size()) {
        std::size_t amp = rest.find('&', pos);
        std::string item = rest.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        auto eq = item.find('=');
        float value = 0;
        if (eq == std::string::npos) {
            error = "sprite option \"" + item + "\" needs a value";
        } else {
            std::string v = item.substr(eq + 1);
            // from_chars ignores the locale, so the decimal mark is a point everywhere. Comparing
            // p with the end rejects trailing text such as "2x", where the 2 alone would parse.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
            if (ec != std::errc() || p != v.data() + v.size()) error = "sprite option \"" + item + "\" is not a number";
            // A repeated key overwrites the earlier one, so the last value wins.
            options[item.substr(0, eq)] = value;
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return path.substr(0, q);
}

float option(const std::map<std::string, float>& o, const char* key, float fallback) {
    auto it = o.find(key);
    return it == o.end() ? fallback : it->second;
}

// Turns a distance into coverage over a ramp `edge` pixels wide, centred on the outline. With edge
// 1, d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
float smooth(float edge, float d) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

// Signed distance (in pixels) to each shape's outline; negative inside.
using Distance = float (*)(float x, float y, float w, float h, float r, float t);

// When the box fills the picture, the outermost pixel centres lie half a pixel inside it (w = 16:
// 7.5 - 8 = -0.5), so coverage is 1 everywhere and a rect comes out fully opaque.
float dRect(float x, float y, float w, float h, float, float) {
    return std::max(std::fabs(x) - w / 2, std::fabs(y) - h / 2);
}
float dRoundBox(float x, float y, float w, float h, float r, float) {
    // A radius beyond half the shorter side would turn the inner box inside out.
    r = std::min({r, w / 2, h / 2});
    float qx = std::fabs(x) - (w / 2 - r), qy = std::fabs(y) - (h / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Measures to a box shrunk by r, then takes r off, which rounds the corners. For a 10 x 10 box
    // with r = 2, the square corner (5, 5) has q = (2, 2) and lies 2.83 - 2 = 0.83 outside. The
    // min term supplies the negative distance inside the inner box.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float dCapsule(float x, float y, float w, float h, float, float) {
    return dRoundBox(x, y, w, h, std::min(w, h) / 2, 0);
}
float dEllipse(float x, float y, float w, float h, float, float) {
    // Distance for a circle scaled to the ellipse (exact for circles).
    float rx = w / 2, ry = h / 2;
    // k is 0 at the centre and 1 on the outline. Scaling by the shorter radius stretches the soft
    // edge along the longer axis: at 2:1 it is two pixels wide at the far ends.
    float k = std::sqrt((x * x) / (rx * rx) + (y * y) / (ry * ry));
    return (k - 1) * std::min(rx, ry);
}
float dRing(float x, float y, float w, float h, float, float t) {
    float outer = dEllipse(x, y, w, h, 0, 0);
    // Zero where the outer distance is -t times the shorter half-side. At 96 x 96 with t = 0.25
    // the band is 12 pixels wide: 6 pixels in, both distances are -6 (drawn); 20 pixels in, inner
    // is +8 (the hole).
    float inner = -(outer + std::min(w, h) / 2 * t);
    return std::max(outer, inner);
}
float dTriangle(float x, float y, float w, float h, float, float) {
    // Apex at the top centre, base along the bottom.
    float top = h / 2, bottom = -h / 2;
    float e1 = bottom - y;
    // Side edges: lines from (+-w/2, bottom) to (0, top).
    float nx = h, ny = w / 2;
    float len = std::sqrt(nx * nx + ny * ny);
    // fabs folds the left side onto the right, so one edge line serves both. (h, w/2) is that
    // edge's outward normal, and dividing by its length gives pixels.
    float e2 = (std::fabs(x) * nx + (y - top) * ny) / len;
    return std::max(e1, e2);
}

// Draws shape `name` into the alpha of `px` (pw x ph RGBA, white); `r` is the
// corner radius in pixels, `t` the ring's thickness as a fraction.
bool rasterShape(const std::string& name, int pw, int ph, float r, float t, std::vector<std::uint8_t>& px,
                 std::string& error) {
    // Alpha falls linearly from 255 in the top row to 0 in the bottom one. With 5 rows the middle
    // one gets 127, since the conversion truncates. The max avoids dividing by zero for a single
    // row.
    if (name == "gradient") {
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                px[(std::size_t(y) * pw + x) * 4 + 3] = std::uint8_t(255 * (1.0f - float(y) / float(std::max(ph - 1, 1))));
        return true;
    }
    Distance d = nullptr;
    if (name == "rect") d = dRect;
    else if (name == "roundbox") d = dRoundBox;
    else if (name == "capsule") d = dCapsule;
    else if (name == "circle") d = dEllipse;
    else if (name == "ring") d = dRing;
    else if (name == "triangle") d = dTriangle;
    if (!d) {
        error = "unknown shape \"" + name + "\" (rect, roundbox, capsule, circle, ring, triangle, gradient)";
        return false;
    }
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            // Samples at pixel centres with the origin in the middle and y up, while rows run
            // down. For pw = 4, cx runs from -1.5 to 1.5.
            float cx = x + 0.5f - pw / 2.0f, cy = ph / 2.0f - (y + 0.5f);
            float a = smooth(1.0f, d(cx, cy, float(pw), float(ph), r, t));
            // Writes alpha alone, so the caller must have filled px with 255 for the shape to be
            // white.
            px[(std::size_t(y) * pw + x) * 4 + 3] = std::uint8_t(std::lround(a * 255));
        }
    return true;
}

std::shared_ptr<Sprite> makeShape(const std::string& name, const std::map<std::string, float>& o, std::string& error) {
    const float w = option(o, "w", 1), h = option(o, "h", 1);
    // Checked before the divisions by w and h below.
    if (w <= 0 || h <= 0) {
        error = "shape size must be positive";
        return nullptr;
    }
    float ppu = option(o, "ppu", name == "rect" ? 16.0f : 96.0f);
    // Keep textures reasonable: at most 512 pixels on the long side.
    ppu = std::min(ppu, 512.0f / std::max(w, h));
    // At least 2 pixels a side, however small the shape is.
    const int pw = std::max(2, int(std::lround(w * ppu)));
    const int ph = std::max(2, int(std::lround(h * ppu)));
    // Non-square pixel ratios cannot happen by more than rounding; use x.
    const float sx = float(pw) / w;  // pixels per unit actually used
    std::vector<std::uint8_t> px(std::size_t(pw) * std::size_t(ph) * 4, 255);
    // The radius is given in units and needs scaling to pixels; the ring's thickness is a fraction
    // and does not.
    if (!rasterShape(name, pw, ph, option(o, "r", 0.25f) * sx, option(o, "t", 0.25f), px, error)) return nullptr;
    auto sprite = Sprite::fromPixels("shape:" + name, pw, ph, std::move(px), sx);
    sprite->round = (name == "circle" || name == "ring") && pw == ph;
    return sprite;
}

// Bilinear samples of the part [uvMin, uvMax] of `s` at w x h, weighted by
// alpha so transparent texels lend no colour. The columns' taps and weights
// are worked out once for all rows (a panel's picture is a few hundred
// thousand pixels, made inside a frame).
std::vector<std::uint8_t> sampled(const Sprite& s, int w, int h, Vec2 uvMin, Vec2 uvMax) {
    // Zero filled, so a pixel whose taps are all transparent stays transparent black.
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4, 0);
    struct Tap {
        std::size_t left, right;  // byte offsets of the two texels in a row
        float fx;
    };
    std::vector<Tap> cols(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const float u = uvMin.x + (uvMax.x - uvMin.x) * ((float(x) + 0.5f) / float(w));
        // Texel centres sit at half positions, hence the -0.5. Halving a 4-texel row: x = 0 gives
        // u = 0.25 and sx = 0.5, an even mix of texels 0 and 1.
        const float sx = u * float(s.width) - 0.5f;
        const int x0 = int(std::floor(sx));
        // Clamping repeats the border texel, while the fraction comes from the unclamped x0 and so
        // stays within 0 to 1. The clamp is to the whole picture, so samples at the edge of a part
        // can blend in texels just outside it.
        cols[std::size_t(x)] = {std::size_t(std::clamp(x0, 0, s.width - 1)) * 4,
                                std::size_t(std::clamp(x0 + 1, 0, s.width - 1)) * 4, sx - float(x0)};
    }
    // Non-negative values, rounded half up.
    auto byte = [](float v) { return std::uint8_t(std::min(v + 0.5f, 255.0f)); };
    for (int y = 0; y < h; ++y) {
        // Rows run top first; v runs up.
        const float v = uvMax.y + (uvMin.y - uvMax.y) * ((float(y) + 0.5f) / float(h));
        const float sy = (1 - v) * float(s.height) - 0.5f;
        const int y0 = int(std::floor(sy));
        const float fy = sy - float(y0);
        const std::size_t pitch = std::size_t(s.width) * 4;
        const std::uint8_t* top = s.rgba.data() + std::size_t(std::clamp(y0, 0, s.height - 1)) * pitch;
        const std::uint8_t* bottom = s.rgba.data() + std::size_t(std::clamp(y0 + 1, 0, s.height - 1)) * pitch;
        std::uint8_t* o = &out[std::size_t(y) * std::size_t(w) * 4];
        for (const Tap& t : cols) {
            const std::pair<const std::uint8_t*, float> taps[4] = {{top + t.left, (1 - t.fx) * (1 - fy)},
                                                                   {top + t.right, t.fx * (1 - fy)},
                                                                   {bottom + t.left, (1 - t.fx) * fy},
                                                                   {bottom + t.right, t.fx * fy}};
            float acc[4] = {0, 0, 0, 0};
            for (const auto& [p, k] : taps) {
                // Half opaque red and half transparent black sums to 255 x 127.5 red over 127.5
                // alpha: the colour stays 255 red and alpha becomes 128, with no dark fringe.
                const float a = float(p[3]) * k;
                acc[0] += float(p[0]) * a, acc[1] += float(p[1]) * a, acc[2] += float(p[2]) * a, acc[3] += a;
            }
            if (acc[3] > 0) {
                const float inverse = 1.0f / acc[3];
                for (int c = 0; c < 3; ++c) o[c] = byte(acc[c] * inverse);
            }
            o[3] = byte(acc[3]);
            o += 4;
        }
    }
    return out;
}

// The rows' runs of one colour (Sprite::spans), kept only when there are at
// most one for every kTexelsPerSpan texels: beyond that, drawing the runs as
// filled rectangles costs more than copying the picture.
constexpr std::size_t kTexelsPerSpan = 8;

// Row y's runs are spans[spanRows[y]] up to spans[spanRows[y + 1]]. An empty spanRows means no
// runs were kept, whereas a wholly transparent picture has a full spanRows and no spans. Widths
// over 65535 are refused because run ends are stored in 16 bits.
void findSpans(Sprite& s) {
    s.spans.clear();
    s.spanRows.clear();
    if (s.width <= 0 || s.height <= 0 || s.width > 65535 || s.rgba.size() != std::size_t(s.width) * std::size_t(s.height) * 4)
        return;
    // A 16 x 16 picture may have 32 runs, two a row on average. Below 8 texels the limit is 0, so
    // the first visible run ends the search.
    const std::size_t most = std::size_t(s.width) * std::size_t(s.height) / kTexelsPerSpan;
    s.spanRows.reserve(std::size_t(s.height) + 1);
    for (int y = 0; y < s.height; ++y) {
        s.spanRows.push_back(std::uint32_t(s.spans.size()));
        const std::uint8_t* row = &s.rgba[std::size_t(y) * std::size_t(s.width) * 4];
        for (int x = 0; x < s.width;) {
            const std::uint8_t* p = row + std::size_t(x) * 4;
            int end = x + 1;
            while (end < s.width && std::memcmp(row + std::size_t(end) * 4, p, 4) == 0) ++end;
            // Transparent runs are left out, as they draw nothing.
            if (p[3] != 0) {
                if (s.spans.size() == most) {
                    // Both lists are dropped together, since a partial list would describe only
                    // the upper part of the picture.
                    s.spans.clear();
                    s.spans.shrink_to_fit();
                    s.spanRows.clear();
                    s.spanRows.shrink_to_fit();
                    return;
                }
                s.spans.push_back({std::uint16_t(x), std::uint16_t(end), Color32{p[0], p[1], p[2], p[3]}});
            }
            x = end;
        }
    }
    // The closing entry gives the last row its end.
    s.spanRows.push_back(std::uint32_t(s.spans.size()));
}

}  // namespace

std::shared_ptr<Sprite> Sprite::fromPixels(std::string path, int width, int height, std::vector<std::uint8_t> rgba,
                                           float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->path = std::move(path);
    s->width = width;
    s->height = height;
    s->rgba = std::move(rgba);
    // An empty buffer counts as neither opaque nor flat; the loops stop at the first texel that
    // disproves the flag.
    s->opaque = !s->rgba.empty();
    for (std::size_t i = 3; i < s->rgba.size() && s->opaque; i += 4) s->opaque = s->rgba[i] == 255;
    s->flat = s->rgba.size() >= 4;
    for (std::size_t i = 4; i + 3 < s->rgba.size() && s->flat; i += 4)
        s->flat = std::equal(s->rgba.begin() + std::ptrdiff_t(i), s->rgba.begin() + std::ptrdiff_t(i + 4), s->rgba.begin());
    // Reads width, height and rgba, so it must follow their assignment.
    findSpans(*s);
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->id = nextSpriteId++;
    return s;
}

std::shared_ptr<Sprite> Sprite::load(const std::string& assetDir, const std::string& path, std::string& error) {
    std::map<std::string, float> options;
    std::string base = splitOptions(path, options, error);
    // Tests the text rather than a result, so callers must pass error in empty.
    if (!error.empty()) return nullptr;
    std::shared_ptr<Sprite> s;
    if (base.rfind("shape:", 0) == 0) {
        s = makeShape(base.substr(6), options, error);
    } else {
        std::string file = assetDir + "/" + base;
        SDL_Surface* raw = IMG_Load(file.c_str());
        if (!raw) {
            error = "cannot load sprite " + file + ": " + IMG_GetError();
            return nullptr;
        }
        // RGBA32 means R, G, B, A in byte order on any endianness, which is the layout the rest of
        // the code indexes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!rgba) {
            error = "cannot convert sprite " + file + ": " + SDL_GetError();
            return nullptr;
        }
        std::vector<std::uint8_t> px(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
        // Copied row by row because a surface's pitch may be larger than its width times 4.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(px.data() + std::size_t(y) * rgba->w * 4, static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        std::size_t(rgba->w) * 4);
        s = fromPixels(base, rgba->w, rgba->h, std::move(px), option(options, "ppu", 100));
        SDL_FreeSurface(rgba);
    }
    if (!s) return nullptr;
    // Puts back the full path with its options: remadeAt parses them again to redraw a shape at
    // its own size and radius.
    s->path = path;
    s->pivot = {option(options, "px", 0.5f), option(options, "py", 0.5f)};
    return s;
}

std::shared_ptr<const Sprite> AssetLoader<Sprite>::load(World& world, const std::string& path, std::string& error) {
    return Sprite::load(world.assetDir().string(), path, error);
}

// The remade sprite gets an id of its own and has the tint multiplied into its pixels. Returns
// null for an empty size or source.
std::shared_ptr<Sprite> remadeAt(const Sprite& s, int width, int height, Vec2 uvMin, Vec2 uvMax, Color32 tint) {
    if (width <= 0 || height <= 0 || s.width <= 0 || s.height <= 0) return nullptr;
    std::vector<std::uint8_t> px;
    // Outlines are drawn afresh at their own proportions (crisp at any size,
    // where sampling a much larger picture would skip its edge pixels); a
    // ramp samples as well.
    if (uvMin == Vec2{0, 0} && uvMax == Vec2{1, 1} && s.path.rfind("shape:", 0) == 0 &&
        s.path.rfind("shape:gradient", 0) != 0) {
        std::map<std::string, float> o;
        std::string error;
        const std::string base = splitOptions(s.path, o, error);
        const float w = option(o, "w", 1), h = option(o, "h", 1);
        // Only at the shape's own proportions (up to a pixel's rounding): a
        // stretched shape is sampled, its corners stretched as the scaled
        // quad stretches them.
        const float sx = float(width) / w, sy = float(height) / h;
        // A 2 x 1 shape at 200 x 100 passes (100 x 2 = 200) and is redrawn; at 200 x 150 it fails
        // (150 x 2 = 300) and is sampled.
        if (error.empty() && w > 0 && h > 0 && std::fabs(float(width) - sy * w) <= 1 &&
            std::fabs(float(height) - sx * h) <= 1) {
            px.assign(std::size_t(width) * std::size_t(height) * 4, 255);
            const float scale = std::min(float(width) / w, float(height) / h);
            if (!rasterShape(base.substr(6), width, height, option(o, "r", 0.25f) * scale, option(o, "t", 0.25f), px, error))
                px.clear();
        }
    }
    // Also reached when redrawing failed, since px was cleared then.
    if (px.empty()) px = sampled(s, width, height, uvMin, uvMax);
    const std::uint8_t k[4] = {tint.r, tint.g, tint.b, tint.a};
    // Per-channel product, rounded to nearest: 200 with a tint of 128 gives (25600 + 127) / 255 =
    // 100, and a tint of 255 leaves the value as it was.
    if (!(tint == Color32{}))
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t((unsigned(px[i]) * k[i % 4] + 127) / 255);
    auto out = Sprite::fromPixels(s.path, width, height, std::move(px), s.pixelsPerUnit);
    out->atlas = false;
    return out;
}

// Failure is logged here and the empty asset returned, so callers must test it before use.
Asset<Sprite> loadSprite(World& world, const std::string& path) {
    std::string error;
    Asset<Sprite> a = loadAsset<Sprite>(world, path, error);
    if (!a) log::error(error.empty() ? "sprite \"" + path + "\" could not be loaded" : error);
    return a;
}

}  // namespace vx
