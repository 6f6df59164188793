// Sprites: a picture loaded by path, with its size in world units.
//
// Paths (as scene fields and Asset<Sprite> name them):
//   "sprites/head.png"        a PNG under assets/
//   "shape:rect"              a white unit square
//   "shape:roundbox"          a white unit square with rounded corners
//   "shape:circle"            a white disc of diameter 1
//   "shape:capsule"           a white bar of 1 x 1 with round ends
//   "shape:triangle"          a white triangle pointing up, 1 x 1
//   "shape:ring"              a white ring of diameter 1
//   "shape:gradient"          a white-to-transparent vertical ramp, 1 x 1
// Generated shapes need no art: they are drawn once at load, anti-aliased, and
// tinted by whoever draws them. A 1 x 1 scale shows a shape 1 world unit big.
// Options after "?" (joined by "&"): w=, h= size in world units (shapes,
// default 1), r= corner radius in world units (roundbox), t= ring thickness
// as a fraction of the radius, ppu= pixels per unit (PNG default 100), px=,
// py= pivot (default 0.5). Example: "shape:capsule?w=2&h=0.3&px=0".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/codec.h"

namespace vx {

class World;

struct Sprite {
    std::string path;
    int width = 0;   // pixels
    int height = 0;  // pixels
    float pixelsPerUnit = 100;
    // Pivot in normalised sprite coordinates (0,0 bottom-left, 1,1 top-right).
    Vec2 pivot{0.5f, 0.5f};
    // Straight (non-premultiplied) RGBA8 pixels, top row first.
    std::vector<std::uint8_t> rgba;
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    // A unique id for texture caches.
    std::uint64_t id = 0;
    // Packed into a shared texture atlas when drawn (small, long-lived
    // sprites); otherwise the sprite gets a texture of its own.
    bool atlas = true;
    // Every pixel has alpha 255: drawn at full colour alpha, an upright quad
    // of it replaces what lies below (no blending needed). Set by fromPixels.
    bool opaque = false;
    // Every pixel is the same colour (shape:rect): an upright quad of it is a
    // filled rectangle of that colour. Set by fromPixels.
    bool flat = false;
    // A disc or ring centred in a square picture (shape:circle, shape:ring
    // of equal sides): it looks the same at every rotation.
    bool round = false;
    // Runs of one colour along each row, for pictures made of few of them
    // (gradients, shapes: a row is a few edge texels and one long run): row r
    // (top first) is spans[spanRows[r] .. spanRows[r + 1]), left to right,
    // transparent texels left out. Empty when the picture has too many runs
    // for it to pay (photos, text). Set by fromPixels.
    struct Span {
        std::uint16_t x0, x1;  // texels [x0, x1)
        Color32 color;
    };
    std::vector<Span> spans;
    std::vector<std::uint32_t> spanRows;
    // The backend's texture of this sprite (opaque; freed with the sprite).
    mutable std::shared_ptr<void> backendData;

    // A sprite from RGBA pixels (used by loaders and tests).
    static std::shared_ptr<Sprite> fromPixels(std::string path, int width, int height,
                                              std::vector<std::uint8_t> rgba, float pixelsPerUnit);
    // Builds a sprite from a path without a world ("shape:..." or a file path
    // relative to `assetDir`); null and `error` set when it fails.
    static std::shared_ptr<Sprite> load(const std::string& assetDir, const std::string& path,
                                        std::string& error);
};

template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<const Sprite> load(World& world, const std::string& path, std::string& error);
};

// Loads (cached per world) a sprite by path; null and an error line when it fails.
Asset<Sprite> loadSprite(World& world, const std::string& path);

// The part [uvMin, uvMax] (0..1, y up) of a sprite's picture made again at
// width x height pixels with `tint` multiplied in (straight alpha, as the
// renderer blends it), for drawing unscaled and untinted: a generated shape
// with an outline is drawn afresh at that size (its corner radius at the
// smaller axis's scale), any other picture (a ramp too) is sampled
// bilinearly. Null for an empty size.
std::shared_ptr<Sprite> remadeAt(const Sprite& sprite, int width, int height, Vec2 uvMin, Vec2 uvMax, Color32 tint);

}  // namespace vx
