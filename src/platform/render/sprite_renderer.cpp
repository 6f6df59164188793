/*
 * Supplies the size and world box of a sprite's quad and keeps the component listed in the world's
 * RenderService between onEnable and onDisable. The draw sequence is taken in onCreate, so
 * switching the component off and on does not change its place among equal sorting orders.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render_service.h"
#include "platform/render/sequence.h"

namespace vx {

VX_COMPONENT(SpriteRenderer) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("sortingOrder", &SpriteRenderer::sortingOrder);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
    t.field("size", &SpriteRenderer::size);
}

void SpriteRenderer::setSprite(const std::string& path) { sprite = loadSprite(world(), path); }

Vec2 SpriteRenderer::drawSize() const {
    // One positive axis makes `size` win as a whole: (2, 0) gives a quad of zero height, not the
    // sprite's own height.
    if (size.x > 0 || size.y > 0) return size;
    return sprite ? sprite->worldSize() : Vec2{};
}

void SpriteRenderer::worldBounds(Vec2& min, Vec2& max) const {
    Vec2 s = drawSize();
    Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    Affine2 m = transform().localToWorld();
    // The pivot sits at the local origin: size 2 x 1 with pivot (0, 0.5) spans (0, -0.5) to (2,
    // 0.5).
    Vec2 lo{-pivot.x * s.x, -pivot.y * s.y}, hi{lo.x + s.x, lo.y + s.y};
    const Vec2 corners[4] = {m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})};
    min = max = corners[0];
    for (const Vec2& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
}

void SpriteRenderer::onCreate() { sequence_ = nextDrawSequence(); }
void SpriteRenderer::onEnable() { world().service<RenderService>().add(this); }
void SpriteRenderer::onDisable() {
    if (auto* r = world().findService<RenderService>()) r->remove(this);
}

}  // namespace vx
