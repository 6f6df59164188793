// SpriteRenderer: draws a sprite at its object's transform in the world.
//
// Draw order: ascending sortingOrder across every renderer of the world
// (sprites and particle systems alike); equal orders draw in creation order.
// A sprite is centred on its pivot; its size in world units is the sprite's
// own (pixels / pixelsPerUnit) unless `size` is set, then multiplied by the
// transform's scale. Nothing is drawn while disabled, with no sprite, or with
// the object inactive.
#pragma once

#include "platform/core/component.h"
#include "platform/data/codec.h"
#include "platform/render/sprite.h"
#include "platform/render/tinted.h"

namespace vx {

class SpriteRenderer : public Component, public Tinted {
public:
    Asset<Sprite> sprite;
    // Tint multiplied with the sprite's pixels (alpha included).
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    // Size in world units at scale 1; (0, 0) = the sprite's own size.
    Vec2 size{0, 0};

    // Sets the sprite by path (loads it; an error line when it cannot).
    void setSprite(const std::string& path);
    // Size in world units at scale 1 (the sprite's own size or `size`).
    Vec2 drawSize() const;
    // World-space axis-aligned bounds of the drawn quad: min and max corners.
    void worldBounds(Vec2& min, Vec2& max) const;

    // Creation sequence used to break sortingOrder ties.
    std::uint64_t drawSequence() const { return sequence_; }
    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t sequence_ = 0;
};

}  // namespace vx
