// DrawList: batched textured triangles in one space (world units or screen
// pixels), flushed to the backend in as few geometry submissions as the
// textures allow. Also the primitive set of debug overlays (lines, boxes,
// circles, filled polygons).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace vx {

struct Sprite;

struct DrawVertex {
    Vec2 position;
    Color32 color;
    Vec2 uv;
};

class DrawList {
public:
    // One textured quad: corners in order bottom-left, bottom-right,
    // top-right, top-left; uv rectangle of the sprite (0..1, y down).
    void quad(const Sprite* sprite, const Vec2 corners[4], Color32 color, bool flipX = false,
              bool flipY = false);
    // Untextured shapes.
    void fillRect(Vec2 min, Vec2 max, Color32 color);
    void fillPolygon(const Vec2* points, int count, Color32 color);
    void fillCircle(Vec2 center, float radius, Color32 color, int segments = 24);
    void line(Vec2 a, Vec2 b, float thickness, Color32 color);
    void polyline(const Vec2* points, int count, bool closed, float thickness, Color32 color);
    void circle(Vec2 center, float radius, float thickness, Color32 color, int segments = 24);

    void clear();
    bool empty() const { return batches_.empty(); }

    struct Batch {
        const Sprite* sprite = nullptr;  // null: untextured
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
    };
    const std::vector<Batch>& batches() const { return batches_; }
    // Textured quads whose sprite lives at `uv` inside an atlas page use the
    // page as their batch key (set by the backend before filling).
    using UvLookup = bool (*)(void* ctx, const Sprite* s, const Sprite*& page, Vec2& uv0, Vec2& uv1);
    void setUvLookup(UvLookup fn, void* ctx) { lookup_ = fn; lookupCtx_ = ctx; }

private:
    Batch& batchFor(const Sprite* key);
    std::vector<Batch> batches_;
    UvLookup lookup_ = nullptr;
    void* lookupCtx_ = nullptr;
};

}  // namespace vx
