// UI graphics: elements that draw in their RectTransform's rectangle and
// can be hit by the pointer.
//
// Image: a sprite stretched over the rectangle (or a flat colour without a
// sprite), tinted by color; "filled" images show only a fillAmount part
// (bars). Text: a label rendered with SDL_ttf in a DejaVu font, aligned in the
// rectangle, with an optional outline. A label is rasterised again only when
// its text, font, size, outline, wrap width or rgb colours change; alpha
// changes reuse the raster.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/data/codec.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprite.h"
#include "platform/render/tinted.h"

namespace vx {

class RectTransform;
class DrawList;

class Graphic : public Component, public Tinted {
public:
    Color color = Color::white();
    // Takes pointer events (and blocks them from what lies below).
    bool raycastTarget = true;
    // Multiplied with color when drawing; widgets show their state with it
    // (pressed, disabled) without touching the colour the game set.
    Color stateTint = Color::white();

    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }
    // color * stateTint * (alpha) as bytes.
    Color32 drawColor(float alpha) const;

    RectTransform* rectTransform() const;
    // Adds the element's drawing in screen pixels (y up); `alpha` is the
    // product of the enclosing canvas groups.
    virtual void draw(DrawList& list, float alpha) = 0;
    // Whether a screen point (y up) hits the element.
    virtual bool hit(Vec2 screen) const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Asset<Sprite> sprite;  // empty: a flat rectangle of `color`
    Type type = Type::Simple;  // "fillType" in files ("type" names the component)
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left / bottom, 1 from the right / top.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool preserveAspect = false;

    void setSprite(const std::string& path);
    void draw(DrawList& list, float alpha) override;
    // The picture at the size and colour it is shown (DrawList::quadSteady).
    const SteadyPicture& steadyPicture() const { return steady_; }

private:
    SteadyPicture steady_;
    Asset<Sprite> plain_;  // the white square a sprite-less image is drawn with
};

// The rectangle's corners in screen pixels (y up) for the local rectangle r
// of element `rt` (bottom-left, bottom-right, top-right, top-left).
void screenQuad(const RectTransform& rt, const struct Rect& r, Vec2 out[4]);

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    // A file under the font folder (VORLIX_FONT_DIR).
    std::string font = "DejaVuSans-Bold.ttf";
    int fontSize = 32;  // layout units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool outline = true;
    Color outlineColor{0.08f, 0.08f, 0.1f, 1};
    int outlineWidth = 2;  // layout units
    // Wrap at the rectangle's width.
    bool wrap = false;

    Text();
    ~Text() override;

    void draw(DrawList& list, float alpha) override;
    // Size of the rendered label in layout units (rasterises if needed).
    Vec2 preferredSize();
    // How many times this label was rasterised (a look another label of the
    // world has shown lately is taken from it, not rasterised again).
    int renderCount() const { return renderCount_; }

    // Makes the raster for this many screen pixels per layout unit (a no-op
    // when nothing it depends on changed).
    void prepare(float pixelsPerUnit);
    void onDestroy() override;

private:
    struct Raster;
    SteadyPicture steady_;
    std::unique_ptr<Raster> raster_;
    int renderCount_ = 0;
};

}  // namespace vx
