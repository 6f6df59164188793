// Canvas: the root of a screen-space UI tree.
//
// A root canvas covers the screen. Its layout size is the screen size divided
// by the scale factor, which follows the reference resolution:
//   scale = exp(lerp(log(W / refW), log(H / refH), matchWidthOrHeight))
// (0 matches the width, 1 the height). The canvas sets its own transform to
// the screen centre with that scale, so its children's world positions are
// screen pixels. Canvases draw in ascending sortOrder (equal orders in
// creation order), each in hierarchy order (later siblings on top). A canvas
// below another canvas is a nested one: it lays out like any element and,
// with overrideSorting, draws and takes pointer events at its own sortOrder.
//
// CanvasGroup multiplies the alpha of everything below it and can make its
// subtree ignore the pointer. RectMask clips the drawing of its subtree to
// its rectangle (axis-aligned).
#pragma once

#include <cstdint>

#include "platform/ui/rect_transform.h"

namespace vx {

class Canvas : public RectTransform {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // Screen pixels per layout unit.
    float scaleFactor() const;
    // The canvas whose sort order this one draws at (itself or an ancestor).
    Canvas* sortingCanvas();
    std::uint64_t drawSequence() const { return sequence_; }

    // Root canvas: fits itself to the screen (a nested one lays out as an
    // element).
    void fitToScreen();
    Rect rect() const override;
    void applyLayout() override;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::uint64_t sequence_ = 0;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class RectMask : public Component {};

}  // namespace vx
