/*
 * Draws UI images as tinted quads in screen pixels and answers pointer hits for graphics.
 * Image::draw narrows the element's local rectangle for aspect, then for fill, and only then maps
 * its corners to the screen, so both steps follow the element's rotation and scale.
 */
#include "platform/ui/graphic.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/draw_list.h"
#include "platform/ui/events.h"
#include "platform/ui/rect_transform.h"

namespace vx {

VX_ENUM(Image::Type, {{"Simple", 0}, {"Filled", 1}});
VX_ENUM(Image::FillMethod, {{"Horizontal", 0}, {"Vertical", 1}});

VX_COMPONENT(Image) {
    // color and raycastTarget are declared in Graphic, so their member pointers have type
    // Graphic::*; the casts make them Image::*.
    t.field("color", static_cast<Color Image::*>(&Image::color));
    t.field("raycastTarget", static_cast<bool Image::*>(&Image::raycastTarget));
    t.field("sprite", &Image::sprite);
    // "type" names the component in a file; the fill kind goes by another key.
    t.field("fillType", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("preserveAspect", &Image::preserveAspect);
}

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

Color32 Graphic::drawColor(float alpha) const {
    // Alphas multiply too: color 0.5, stateTint 0.5 and group alpha 0.5 give 0.125.
    return Color32::fromColor({color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b,
                               color.a * stateTint.a * alpha});
}

// Tests the whole layout rectangle, so the empty part of a filled or aspect-fitted image still
// takes the pointer.
bool Graphic::hit(Vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(screen);
}

void screenQuad(const RectTransform& rt, const Rect& r, Vec2 out[4]) {
    // Each corner is mapped on its own, so a rotated element keeps its shape. The order differs
    // from RectTransform::worldCorners, which has the top-left second.
    Affine2 m = rt.transform().localToWorld();
    out[0] = m.apply(r.min());
    out[1] = m.apply({r.x + r.width, r.y});
    out[2] = m.apply(r.max());
    out[3] = m.apply({r.x, r.y + r.height});
}

void Image::setSprite(const std::string& path) { sprite = loadSprite(world(), path); }

void Image::draw(DrawList& list, float alpha) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color32 col = drawColor(alpha);
    if (col.a == 0) return;
    Rect r = rt->rect();
    // Both heights are divisors below. A square sprite in a 200 x 100 rectangle becomes 100 wide,
    // moved right by 50.
    if (preserveAspect && sprite && sprite->height > 0 && r.height > 0) {
        float aspect = float(sprite->width) / float(sprite->height);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    if (type == Type::Filled) {
        float f = clamp01(fillAmount);
        if (f <= 0) return;
        // Shrinks one axis to the filled part, from its start or (origin 1) its end.
        auto fill = [&](float& pos, float& size, float& uvStart, float& uvEnd) {
            // Crops the picture rather than squeezing it: size 200, f 0.25, origin 1 moves pos by
            // 150 and shows uv 0.75 to 1 at size 50. pos needs the old size, so size is written
            // last.
            float filled = size * f;
            if (fillOrigin == 1) {
                pos += size - filled;
                uvStart = 1 - f;
            } else {
                uvEnd = f;
            }
            size = filled;
        };
        if (fillMethod == FillMethod::Horizontal) fill(r.x, r.width, uvMin.x, uvMax.x);
        else fill(r.y, r.height, uvMin.y, uvMax.y);
    }
    Vec2 q[4];
    screenQuad(*rt, r, q);
    if (sprite) {
        list.quadSteady(*sprite, q, uvMin, uvMax, col, steady_);
        return;
    }
    // A flat rectangle: through the world's white square, so that a steady
    // translucent one (a dimming backdrop) is drawn from its picture, which
    // the software renderer blends faster than a filled rectangle.
    if (!plain_) plain_ = loadSprite(world(), "shape:rect");
    if (plain_) list.quadSteady(*plain_, q, uvMin, uvMax, col, steady_);
    else list.fillQuad(q, col);
}

}  // namespace vx
