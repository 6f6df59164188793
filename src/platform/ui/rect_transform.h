// RectTransform: the layout rectangle of a UI element, anchored in its
// parent's rectangle.
//
// With the parent's rectangle P (in the parent's local units):
//   anchor box   from P.min + anchorMin * P.size to P.min + anchorMax * P.size;
//   size         anchor box size + sizeDelta;
//   pivot point  the point of the anchor box at `pivot`, plus anchoredPosition.
// The element's rectangle in its own local units runs from -pivot * size to
// (1 - pivot) * size around the pivot point. Layout writes the pivot point to
// the object's local transform position, so the transform's world position of
// a UI element is its pivot in screen pixels (y up), and the transform's
// rotation and scale turn and scale the element about its pivot.
// Units are the canvas's layout units (reference-resolution pixels).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // min corner and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v);
    // Follows direct writes of the transform's local position.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v);
    // Sets anchors to one point and the size to `size`.
    void setAnchorsAndSize(Vec2 anchor, Vec2 size);
    // Stretches over the whole parent (anchors 0..1, no size delta, centred).
    void stretchToParent();

    // Own rectangle in local units, relative to the pivot.
    virtual Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The parent's rectangle in the parent's local units (the canvas's when
    // the parent is no UI element).
    Rect parentRect() const;

    // Corners in screen pixels (y up): bottom-left, top-left, top-right,
    // bottom-right.
    void worldCorners(Vec2 out[4]) const;
    // Screen pixels (y up) -> own local units (relative to the pivot).
    Vec2 screenToLocal(Vec2 screen) const;
    bool containsScreenPoint(Vec2 screen) const;

    // The canvas this element belongs to (nearest in the ancestors).
    Canvas* canvas() const;

    // Recomputes the pivot point and writes it to the transform (only when it
    // moved). The event system runs this for every element each frame;
    // setters run it for their own element.
    virtual void applyLayout();

    void onCreate() override;
    void onEnable() override;

protected:
    // Takes over a position someone wrote to the transform directly.
    void sync();
    // Writes the pivot point to the transform.
    void write();
    // Lays out the descendants again (after a size or pivot change).
    void cascade();
    Vec2 anchorReference(const Rect& parent) const;
    bool live() const;
    Vec2 lastWritten_;
    Vec2 lastReference_;
    bool hasWritten_ = false;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    friend struct RectTransformFields;
};

}  // namespace vx
