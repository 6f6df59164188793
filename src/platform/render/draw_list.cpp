#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/backend.h"
#include "platform/render/sprite.h"

namespace vx {

void DrawList::clear() {
    for (int i = 0; i < used_; ++i) {
        batches_[std::size_t(i)].vertices.clear();
        batches_[std::size_t(i)].indices.clear();
        batches_[std::size_t(i)].pictures.clear();
    }
    used_ = 0;
    quads_ = 0;
    steadyQuads_ = 0;
    clip_ = {};
    hasUnder_ = false;
}

namespace {

std::uint8_t times(std::uint8_t a, std::uint8_t b) { return std::uint8_t((int(a) * int(b) + 127) / 255); }

// A texel's colour with the quad's colour multiplied in.
Color32 tinted(Color32 color, Color32 texel) {
    return {times(color.r, texel.r), times(color.g, texel.g), times(color.b, texel.b), times(color.a, texel.a)};
}

// One filled rectangle (corners top-left and bottom-right, target pixels).
void addFill(DrawList::Batch& b, Vec2 tl, Vec2 br, Color32 color) {
    const int base = int(b.vertices.size());
    b.vertices.push_back({tl.x, tl.y, color, 0, 0});
    b.vertices.push_back({br.x, tl.y, color, 0, 0});
    b.vertices.push_back({br.x, br.y, color, 0, 0});
    b.vertices.push_back({tl.x, br.y, color, 0, 0});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) b.indices.push_back(base + i);
}

// `top` blended over the opaque `under`, as the renderer blends.
Color32 over(Color32 under, Color32 top) {
    auto mix = [&](std::uint8_t u, std::uint8_t t) {
        return std::uint8_t((int(t) * top.a + int(u) * (255 - top.a) + 127) / 255);
    };
    return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), 255};
}

}  // namespace

void DrawList::setClip(int x, int y, int w, int h) {
    // Any negative width becomes the default Clip, so all unclipped batches compare equal and can
    // merge.
    clip_ = w < 0 ? Clip{} : Clip{x, y, w, h};
}

DrawList::Batch& DrawList::batchFor(void* texture, bool blend, bool fill) {
    if (fill) texture = nullptr;
    if (used_ > 0) {
        Batch& last = batches_[std::size_t(used_ - 1)];
        if (last.texture == texture && last.clip == clip_ && last.blend == blend && last.fill == fill) return last;
    }
    if (used_ == int(batches_.size())) batches_.emplace_back();
    Batch& b = batches_[std::size_t(used_++)];
    b.texture = texture;
    b.clip = clip_;
    b.blend = blend;
    b.fill = fill;
    return b;
}

void DrawList::push(void* texture, bool opaqueSource, const Vec2 c[4], Color32 color, Vec2 t0, Vec2 t1, Vec2 t2,
                    Vec2 t3, const Color32* flat, const SpanSource* spans, const Sprite* picture) {
    Vec2 uv[4] = {t0, t1, t2, t3};
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels.apply(c[i]);
    float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    // What the target shows: its own rectangle, within the clip if one is set.
    float bx0 = -std::numeric_limits<float>::infinity(), by0 = bx0;
    float bx1 = std::numeric_limits<float>::infinity(), by1 = bx1;
    const int tw = targetW_ > 0 ? targetW_ : backend_ ? backend_->width() : 0;
    const int th = targetH_ > 0 ? targetH_ : backend_ ? backend_->height() : 0;
    if (tw > 0 && th > 0) bx0 = 0, by0 = 0, bx1 = float(tw), by1 = float(th);
    const float tx0 = bx0, ty0 = by0, tx1 = bx1, ty1 = by1;  // the target alone
    if (clip_.w >= 0) {
        bx0 = std::max(bx0, float(clip_.x)), by0 = std::max(by0, float(clip_.y));
        bx1 = std::min(bx1, float(clip_.x + clip_.w)), by1 = std::min(by1, float(clip_.y + clip_.h));
    }
    if (maxX <= bx0 || maxY <= by0 || minX >= bx1 || minY >= by1) return;  // nothing of it shows
    // What lies under this quad, when it is the first on a cleared target.
    const Color32 underColor = under_;
    const Color32* under = hasUnder_ ? &underColor : nullptr;
    hasUnder_ = false;
    const bool software = backend_ && backend_->software();

    int order[4] = {0, 1, 2, 3};
    // SDL's software renderer draws an upright rectangle as a fast copy, but
    // only recognises it when the two triangles share the top-left to
    // bottom-right diagonal; put such quads in top-left, top-right,
    // bottom-right, bottom-left order so they qualify.
    bool upright = true;
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = p[i];
        const Vec2& n = p[(i + 1) % 4];
        upright = upright && (a.x == n.x) != (a.y == n.y);
    }
    if (upright) {
        for (int i = 0; i < 4; ++i) {
            bool left = p[i].x == minX, top = p[i].y == minY;
            order[top ? (left ? 0 : 1) : (left ? 3 : 2)] = i;
        }
        // Cut to the visible part; texture coordinates follow linearly. A
        // quad drawn as fills is cut at the target only: its rows and columns
        // map as the whole quad's do whatever the clip, which the fills'
        // batch applies (a band of rows shows what the whole quad shows there).
        if (software && (flat || spans)) bx0 = tx0, by0 = ty0, bx1 = tx1, by1 = ty1;
        if (minX < bx0 || minY < by0 || maxX > bx1 || maxY > by1) {
            const Vec2 tl = uv[order[0]], tr = uv[order[1]], bl = uv[order[3]];
            const float w = maxX - minX, h = maxY - minY;
            auto at = [&](float x, float y) {
                const float fx = (x - minX) / w, fy = (y - minY) / h;
                return Vec2{tl.x + (tr.x - tl.x) * fx + (bl.x - tl.x) * fy, tl.y + (tr.y - tl.y) * fx + (bl.y - tl.y) * fy};
            };
            const float x0 = std::max(minX, bx0), y0 = std::max(minY, by0);
            // SDL truncates the rectangle's start and size apart: a cut end
            // keeps the start's fraction so the last pixel row and column
            // stay covered (and nothing reaches past the target).
            const float x1 = std::min(maxX, bx1 + (x0 - std::floor(x0)));
            const float y1 = std::min(maxY, by1 + (y0 - std::floor(y0)));
            p[0] = {x0, y0}, p[1] = {x1, y0}, p[2] = {x1, y1}, p[3] = {x0, y1};
            uv[0] = at(x0, y0), uv[1] = at(x1, y0), uv[2] = at(x1, y1), uv[3] = at(x0, y1);
            for (int i = 0; i < 4; ++i) order[i] = i;
        }
    }
    if (upright && flat && backend_ && backend_->software()) {
        // The colour the texels would give, as one filled rectangle.
        Color32 k = tinted(color, *flat);
        if (k.a == 0) return;
        if (under) k = over(*under, k);
        addFill(batchFor(nullptr, k.a != 255, true), p[order[0]], p[order[2]], k);
        ++quads_;
        return;
    }
    if (upright && spans && backend_ && backend_->software()) {
        const Vec2 at[4] = {p[order[0]], p[order[1]], p[order[2]], p[order[3]]};
        const Vec2 uvAt[4] = {uv[order[0]], uv[order[1]], uv[order[2]], uv[order[3]]};
        if (pushSpans(*spans, at, uvAt, color, under)) {
            ++quads_;
            return;
        }
    }
    Batch& b = batchFor(texture, !(upright && opaqueSource && color.a == 255));
    if (upright && picture && backend_ && backend_->software())
        b.pictures.push_back({std::uint32_t(b.indices.size()), picture});
    const int base = int(b.vertices.size());
    for (int k = 0; k < 4; ++k) {
        int i = order[k];
        b.vertices.push_back({p[i].x, p[i].y, color, uv[i].x, uv[i].y});
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) b.indices.push_back(base + i);
    ++quads_;
}

bool DrawList::pushSpans(const SpanSource& source, const Vec2 p[4], const Vec2 uv[4], Color32 color,
                         const Color32* under) {
    const Sprite& s = *source.sprite;
    if (s.spans.empty() || uv[0].y != uv[1].y || uv[0].x != uv[3].x || source.u1 == source.u0 || source.v1 == source.v0)
        return false;
    // The pixels SDL gives the quad: it truncates the start and the size apart.
    const int x0 = int(p[0].x), y0 = int(p[0].y);
    const int w = int(p[1].x - p[0].x), h = int(p[3].y - p[0].y);
    if (w <= 0 || h <= 0) return true;
    // Texel column and row at the centre of target column i and row j.
    const float texPerU = float(s.width) / (source.u1 - source.u0), texPerV = float(s.height) / (source.v1 - source.v0);
    const float ax = (uv[0].x - source.u0) * texPerU, bx = (uv[1].x - uv[0].x) * texPerU / float(w);
    const float ay = (uv[0].y - source.v0) * texPerV, by = (uv[3].y - uv[0].y) * texPerV / float(h);
    auto rowAt = [&](int j) { return std::clamp(int(std::floor(ay + by * (float(j) + 0.5f))), 0, s.height - 1); };
    // Worth it only for few rectangles per pixel drawn: a filled rectangle
    // costs about as much as 8 scaled, tinted pixels to set up (SDL copies
    // such a picture into a cache texture at ~15 ns a pixel, fills a small
    // rectangle in ~70 ns).
    const int top = rowAt(0), bottom = rowAt(h - 1);
    const int rows = std::min(h, std::abs(bottom - top) + 1);
    std::size_t rects = 0;
    for (int r = std::min(top, bottom); r <= std::max(top, bottom); ++r)
        rects += s.spanRows[std::size_t(r) + 1] - s.spanRows[std::size_t(r)];
    rects = rects * std::size_t(rows) / std::size_t(std::abs(bottom - top) + 1);
    if (rects * 8 > std::size_t(w) * std::size_t(h)) return false;
    // The first target column at or past texel edge e (columns whose centre
    // samples at or right of e when the picture runs right, left of it when
    // it is mirrored).
    auto columnFrom = [&](float e) {
        const float i = std::clamp((e - ax) / bx - 0.5f, -1.0f, float(w) + 1);
        return std::clamp(bx > 0 ? int(std::ceil(i)) : int(std::floor(i)) + 1, 0, w);
    };
    Batch& b = batchFor(nullptr, true, true);
    for (int j = 0; j < h;) {
        const int row = rowAt(j);
        int end = j + 1;
        while (end < h && rowAt(end) == row) ++end;
        const float ya = float(y0 + j), yb = float(y0 + end);
        for (std::uint32_t k = s.spanRows[std::size_t(row)]; k < s.spanRows[std::size_t(row) + 1]; ++k) {
            const Sprite::Span& span = s.spans[k];
            // A run at the picture's edge reaches past it: SDL clamps samples there.
            const float lo = span.x0 == 0 ? -1e9f : float(span.x0), hi = span.x1 == s.width ? 1e9f : float(span.x1);
            int from = columnFrom(bx > 0 ? lo : hi), to = columnFrom(bx > 0 ? hi : lo);
            if (from >= to) continue;
            Color32 c = tinted(color, span.color);
            if (c.a == 0) continue;
            if (under) c = over(*under, c);
            addFill(b, {float(x0 + from), ya}, {float(x0 + to), yb}, c);
        }
        j = end;
    }
    return true;
}

void DrawList::quad(const Sprite& sprite, const Vec2 corners[4], Color32 color, bool flipX, bool flipY) {
    // A flip swaps the picture's edges: uv ranges run backwards.
    quadPart(sprite, corners, {flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f}, {flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f},
             color);
}

void DrawList::quadPart(const Sprite& sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color32 color) {
    if (!backend_ || color.a == 0) return;
    float u0, v0, u1, v1;
    SDL_Texture* tex = backend_->textureFor(sprite, u0, v0, u1, v1);
    if (!tex) return;
    // Sprite uv (0..1, y up) -> texture uv (y down).
    auto map = [&](float x, float y) { return Vec2{u0 + (u1 - u0) * x, v1 + (v0 - v1) * y}; };
    const Color32 first = sprite.flat ? Color32{sprite.rgba[0], sprite.rgba[1], sprite.rgba[2], sprite.rgba[3]} : Color32{};
    const SpanSource spans{&sprite, u0, v0, u1, v1};
    push(tex, sprite.opaque, corners, color, map(uvMin.x, uvMin.y), map(uvMax.x, uvMin.y), map(uvMax.x, uvMax.y),
         map(uvMin.x, uvMax.y), sprite.flat ? &first : nullptr, sprite.spans.empty() ? nullptr : &spans, &sprite);
}

void DrawList::quadSteady(const Sprite& sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color32 color,
                          SteadyPicture& steady) {
    if (!backend_ || color.a == 0) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels.apply(corners[i]);
    // Upright and not mirrored: bottom-left, bottom-right, top-right, top-left
    // in list space are left-bottom, right-bottom, right-top, left-top on the target.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    const bool upright = same(p[0].y, p[1].y) && same(p[2].y, p[3].y) && same(p[0].x, p[3].x) && same(p[1].x, p[2].x) &&
                         p[1].x > p[0].x && p[0].y > p[3].y;
    // On the pixels SDL gives the quad: it truncates the start and the size
    // apart.
    const long x0 = long(std::floor(p[3].x)), y0 = long(std::floor(p[3].y));
    const long w = long(p[1].x - p[0].x), h = long(p[0].y - p[3].y);
    constexpr long kMaxSide = 2048;
    SteadyPicture::Key key;
    if (upright && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide)
        key = {sprite.id, int(w), int(h), color, uvMin, uvMax};
    const bool steadyNow = key.width > 0 && key == steady.asked;
    steady.asked = key;
    // A flat picture is a filled rectangle already (quadPart): no picture to
    // make when it is opaque. Translucent, it is worth one: SDL blends a
    // filled rectangle at about twice the cost of a picture's pixels. Where
    // our own loops draw, nothing is worth a picture: they blend a scaled,
    // tinted quad as fast as its picture, and a fill faster.
    const bool fill = sprite.flat && color.a == 255 && sprite.rgba[3] == 255;
    if (!steadyNow || !backend_->software() || backend_->drawsOwnPixels() || fill) {
        quadPart(sprite, corners, uvMin, uvMax, color);
        return;
    }
    // Already the picture's size and colour: nothing to make.
    const Sprite* shown = &sprite;
    if (!(w == sprite.width && h == sprite.height && uvMin == Vec2{0, 0} && uvMax == Vec2{1, 1} && color == Color32{})) {
        if (!(steady.picture && steady.made == key)) {
            steady.picture = remadeAt(sprite, int(w), int(h), uvMin, uvMax, color);
            steady.made = key;
            ++steady.makes;
        }
        if (!steady.picture) {
            quadPart(sprite, corners, uvMin, uvMax, color);
            return;
        }
        shown = steady.picture.get();
    }
    float u0, v0, u1, v1;
    SDL_Texture* tex = backend_->textureFor(*shown, u0, v0, u1, v1);
    if (!tex) return;
    // On whole target pixels (the corners given in target pixels to push).
    const float fx0 = float(x0), fy0 = float(y0), fx1 = float(x0 + w), fy1 = float(y0 + h);
    const Vec2 px[4] = {{fx0, fy1}, {fx1, fy1}, {fx1, fy0}, {fx0, fy0}};
    const Affine2 saved = toPixels;
    toPixels = Affine2{};
    push(tex, shown->opaque, px, Color32{}, {u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}, nullptr, nullptr, shown);
    toPixels = saved;
    ++steadyQuads_;
}

void DrawList::fillQuad(const Vec2 corners[4], Color32 color) {
    if (!backend_ || color.a == 0) return;
    float u, v;
    SDL_Texture* tex = backend_->whiteTexel(u, v);
    if (!tex) return;
    Vec2 t{u, v};
    const Color32 white{};
    push(tex, true, corners, color, t, t, t, t, &white);
}

void DrawList::fillRect(Vec2 min, Vec2 max, Color32 color) {
    const Vec2 c[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    fillQuad(c, color);
}

void DrawList::fillPolygon(const Vec2* points, int count, Color32 color) {
    if (!backend_ || count < 3 || color.a == 0) return;
    float u, v;
    SDL_Texture* tex = backend_->whiteTexel(u, v);
    if (!tex) return;
    hasUnder_ = false;
    Batch& b = batchFor(tex, true);
    const int base = int(b.vertices.size());
    for (int i = 0; i < count; ++i) {
        Vec2 p = toPixels.apply(points[i]);
        b.vertices.push_back({p.x, p.y, color, u, v});
    }
    for (int i = 1; i + 1 < count; ++i) {
        b.indices.push_back(base);
        b.indices.push_back(base + i);
        b.indices.push_back(base + i + 1);
    }
}

void DrawList::fillCircle(Vec2 c, float r, Color32 color, int segments) {
    std::vector<Vec2> pts(std::size_t(std::max(segments, 3)));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The last point stops one step short of a full turn, because the fan closes the shape
        // without a repeated point.
        float a = 2 * kPi * float(i) / float(pts.size());
        pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    fillPolygon(pts.data(), int(pts.size()), color);
}

void DrawList::line(Vec2 a, Vec2 b, float thickness, Color32 color) {
    Vec2 d = (b - a).normalized();
    if (d == Vec2{}) return;
    // Half the thickness to each side: from (0, 0) to (10, 0) with thickness 2, n is (0, 1) and
    // the quad spans y from -1 to 1.
    Vec2 n{-d.y * thickness / 2, d.x * thickness / 2};
    const Vec2 c[4] = {a - n, b - n, b + n, a + n};
    fillQuad(c, color);
}

// Each segment is a separate quad with square ends, so corners are not joined and a translucent
// colour shows twice where segments overlap.
void DrawList::polyline(const Vec2* p, int count, bool closed, float thickness, Color32 color) {
    for (int i = 0; i + 1 < count; ++i) line(p[i], p[i + 1], thickness, color);
    // With only two points the closing segment would retrace the first one.
    if (closed && count > 2) line(p[count - 1], p[0], thickness, color);
}

void DrawList::circle(Vec2 c, float r, float thickness, Color32 color, int segments) {
    std::vector<Vec2> pts(std::size_t(std::max(segments, 3)));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        float a = 2 * kPi * float(i) / float(pts.size());
        pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    polyline(pts.data(), int(pts.size()), true, thickness, color);
}

}  // namespace vx
