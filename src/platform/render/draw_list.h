// DrawList: textured, coloured triangles ready for the backend, batched by
// texture in submission order (a batch only grows while the texture and clip
// stay the same, so draw order is kept exactly).
//
// Points are given in the list's space (world units or screen pixels, y up)
// and mapped to target pixels (y down) by `toPixels`. Untextured shapes use a
// white texel of the first atlas page, so they batch with atlas sprites.
// The shape primitives double as the drawing set of debug overlays.
//
// Only what can show reaches the backend: an upright (axis-aligned) quad is
// cut to the target and the clip rectangle, its texture coordinates cut with
// it, and dropped when nothing of it is left (SDL's software renderer would
// otherwise stretch the whole quad into a temporary surface first); an
// upright quad of an opaque sprite or flat colour at full alpha goes in a
// batch without blending. Rotated quads keep blending (their edge samples
// may touch an atlas slot's transparent padding). On the software renderer
// an upright quad of one flat colour (a fill, or a sprite whose pixels are
// all alike, such as shape:rect) becomes a filled rectangle: SDL fills it
// without sampling, scaling or tinting a texture (a steady translucent one
// in the UI is still drawn from its picture, which SDL blends faster).
//
// A scaled upright quad of a picture made of few runs of one colour per row
// (Sprite::spans: gradients, the stage's shapes) is, on the software
// renderer, one filled rectangle per run and band of rows that shows the same
// picture row: opaque runs are plain fills, and nothing is sampled, stretched
// or tinted. When the target holds one colour and nothing is drawn on it yet
// (setUnder: a cleared target), the first quad's translucent runs and fills
// are worked out over that colour and drawn opaque.
//
// Any other upright quad of a sprite on the software renderer is noted in
// its batch (Batch::pictures): bound for the offscreen target, the backend
// samples the sprite's own pixels for it when it is scaled or tinted, instead
// of SDL's stretching and tinting blitters.
//
// Steady pictures (quadSteady, for UI images and labels): SDL's software
// renderer stretches and tints a scaled quad pixel by pixel through its
// slowest blitters. An upright quad that keeps its pixel size and colour
// from one frame to the next is drawn instead from a picture made once at
// that size with the colour multiplied in, placed on whole pixels: an
// unscaled, untinted copy (and an unblended one when the picture is opaque).
// A quad whose size or colour changes every frame (an animation) is drawn
// as it is; GPU renderers scale for free and always draw the quad.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace vx {

struct Sprite;
class RenderBackend;

// Same layout as the backend's vertex (position, colour, texture coordinate).
struct DrawVertex {
    float x, y;
    Color32 color;
    float u, v;
};

// What a quadSteady caller keeps between frames: the size and colour asked
// for last time and the picture made for them.
struct SteadyPicture {
    struct Key {
        std::uint64_t sprite = 0;
        int width = 0, height = 0;
        Color32 color;
        Vec2 uvMin, uvMax;
        bool operator==(const Key&) const = default;
    };
    Key asked, made;
    std::shared_ptr<Sprite> picture;
    // Pictures made so far (each costs a rasterisation and an upload).
    int makes = 0;
};

class DrawList {
public:
    explicit DrawList(RenderBackend* backend = nullptr) : backend_(backend) {}

    // List space -> target pixels.
    Affine2 toPixels;

    // One textured quad: corners bottom-left, bottom-right, top-right,
    // top-left in list space; the sprite's whole picture is mapped on it.
    void quad(const Sprite& sprite, const Vec2 corners[4], Color32 color, bool flipX = false,
              bool flipY = false);
    // A quad showing the part [uvMin, uvMax] (0..1, y up) of the sprite.
    void quadPart(const Sprite& sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color32 color);
    // quadPart through `steady` (above): once the quad's pixel size and
    // colour are as they were the last time, from a picture of that size.
    void quadSteady(const Sprite& sprite, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color32 color,
                    SteadyPicture& steady);
    void fillRect(Vec2 min, Vec2 max, Color32 color);
    void fillQuad(const Vec2 corners[4], Color32 color);
    // A convex polygon.
    void fillPolygon(const Vec2* points, int count, Color32 color);
    void fillCircle(Vec2 center, float radius, Color32 color, int segments = 24);
    void line(Vec2 a, Vec2 b, float thickness, Color32 color);
    void polyline(const Vec2* points, int count, bool closed, float thickness, Color32 color);
    void circle(Vec2 center, float radius, float thickness, Color32 color, int segments = 24);

    // Clip rectangle in target pixels (x, y from the top-left); none: w < 0.
    void setClip(int x, int y, int w, int h);
    void clearClip() { setClip(0, 0, -1, -1); }

    // The target's size in pixels, for cutting quads; 0: the backend's output.
    void setTargetSize(int width, int height) { targetW_ = width, targetH_ = height; }

    // The target is all `color` (opaque) and nothing is drawn on it yet: the
    // next quad's flat colours and runs are blended over it here and drawn
    // opaque. Any drawing ends it, and so does clear.
    void setUnder(Color32 color) { under_ = color, hasUnder_ = color.a == 255; }

    void clear();
    bool empty() const { return used_ == 0; }
    RenderBackend* backend() const { return backend_; }
    void setBackend(RenderBackend* b) { backend_ = b; }

    struct Clip {
        int x = 0, y = 0, w = -1, h = -1;
        bool operator==(const Clip&) const = default;
    };
    struct Batch {
        void* texture = nullptr;
        Clip clip;
        bool blend = true;  // false: the pixels replace the target's
        // Filled rectangles (no texture): each quad's four vertices give its
        // corners (top-left first, bottom-right third) and its colour; one
        // of full alpha replaces the target's pixels even in a blending batch.
        bool fill = false;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        // Upright quads of a sprite whose own pixels the backend may sample
        // instead of its texture (software renderer only): where the quad's
        // six indices start (its corners top-left, top-right, bottom-right,
        // bottom-left) and the sprite, in draw order.
        struct Picture {
            std::uint32_t index;
            const Sprite* sprite;
        };
        std::vector<Picture> pictures;
    };
    int batchCount() const { return used_; }
    const Batch& batch(int i) const { return batches_[static_cast<std::size_t>(i)]; }
    int quadCount() const { return quads_; }
    // Quads drawn from steady pictures since the last clear.
    int steadyCount() const { return steadyQuads_; }

private:
    Batch& batchFor(void* texture, bool blend, bool fill = false);
    // Where a sprite lies in its texture, for drawing its runs.
    struct SpanSource {
        const Sprite* sprite;
        float u0, v0, u1, v1;  // its top-left and bottom-right texture coordinates
    };
    // Adds a quad (corners and their uvs in list space order); `opaqueSource`:
    // the texels it shows all have alpha 255; `flat`: they are all this colour;
    // `spans`: the picture's runs may be drawn instead; `picture`: the sprite
    // the texture shows, whose pixels the backend may sample itself.
    void push(void* texture, bool opaqueSource, const Vec2 corners[4], Color32 color, Vec2 uv0, Vec2 uv1, Vec2 uv2,
              Vec2 uv3, const Color32* flat = nullptr, const SpanSource* spans = nullptr,
              const Sprite* picture = nullptr);
    // The runs of an upright quad (target pixels and uvs top-left, top-right,
    // bottom-right, bottom-left) as filled rectangles; false when they would
    // cost more than the quad (many runs for few pixels) or the picture is
    // turned on its side.
    bool pushSpans(const SpanSource& source, const Vec2 p[4], const Vec2 uv[4], Color32 color, const Color32* under);
    RenderBackend* backend_;
    std::vector<Batch> batches_;
    int used_ = 0;
    int quads_ = 0;
    int steadyQuads_ = 0;
    int targetW_ = 0, targetH_ = 0;
    Clip clip_;
    Color32 under_;
    bool hasUnder_ = false;
};

}  // namespace vx
