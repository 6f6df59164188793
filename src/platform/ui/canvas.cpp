/*
 * Fits a root canvas to the screen and lets a nested one lay out as an ordinary element. The root
 * test decides which path scaleFactor, rect and fitToScreen take, and the scale found at the root
 * serves the whole tree below it. Enabling a canvas registers it with the EventSystem, whose
 * layout walk comes back here through applyLayout.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render_service.h"
#include "platform/render/sequence.h"
#include "platform/ui/events.h"

namespace vx {

VX_COMPONENT(Canvas) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortOrder", &Canvas::sortOrder);
    t.field("overrideSorting", &Canvas::overrideSorting);
    t.property("anchorMin", &Canvas::anchorMin, &Canvas::setAnchorMin);
    t.property("anchorMax", &Canvas::anchorMax, &Canvas::setAnchorMax);
    t.property("pivot", &Canvas::pivot, &Canvas::setPivot);
    t.property("anchoredPosition", &Canvas::anchoredPosition, &Canvas::setAnchoredPosition);
    t.property("sizeDelta", &Canvas::sizeDelta, &Canvas::setSizeDelta);
}

VX_COMPONENT(CanvasGroup) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

VX_COMPONENT(RectMask) {}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject().parentObject();
    return !p || !p->getComponentInParent<Canvas>();
}

float Canvas::scaleFactor() const {
    // Not being a root means an ancestor canvas was found, so the lookup below cannot give null.
    if (!isRootCanvas()) {
        GameObject* p = gameObject().parentObject();
        return p->getComponentInParent<Canvas>()->scaleFactor();
    }
    Vec2 s = screenSizeOf(world());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    float lw = std::log(s.x / referenceResolution.x), lh = std::log(s.y / referenceResolution.y);
    // Blending logarithms treats doubling and halving alike. A 2560 x 720 screen against 1280 x
    // 720 at 0.5 gives exp(0.5 * ln 2), about 1.41; twice the width with half the height gives 1.
    return std::exp(lw + (lh - lw) * clamp01(matchWidthOrHeight));
}

Canvas* Canvas::sortingCanvas() {
    for (Canvas* c = this; c;) {
        if (c->isRootCanvas() || c->overrideSorting) return c;
        c = c->gameObject().parentObject()->getComponentInParent<Canvas>();
    }
    return this;
}

void Canvas::fitToScreen() {
    if (!isRootCanvas()) {
        // Named with its class on purpose: the virtual applyLayout() would lead straight back here
        // and never end.
        RectTransform::applyLayout();
        return;
    }
    Vec2 s = screenSizeOf(world());
    float k = scaleFactor();
    Transform& t = transform();
    Vec3 centre{s.x / 2, s.y / 2, 0};
    if (!(t.position() == centre)) t.setPosition(centre);
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3{1, 1, 1};
    // Dividing by the parent's scale makes the resulting world scale k: with k = 2 under a parent
    // scaled by 4, the local scale is 0.5. A zero parent scale counts as 1 to avoid dividing by
    // it.
    Vec3 scale{k / (parentScale.x ? parentScale.x : 1), k / (parentScale.y ? parentScale.y : 1), 1};
    if (!(t.localScale() == scale)) t.setLocalScale(scale);
    if (t.rotation() != 0) t.setRotation(0);
    // The root's own rectangle is the screen in layout units, about the centre.
    pivot_ = {0.5f, 0.5f};
}

Rect Canvas::rect() const {
    if (!isRootCanvas()) return RectTransform::rect();
    Vec2 s = screenSizeOf(world());
    float k = scaleFactor();
    // A 1920 x 1080 screen at k = 1.5 gives {-640, -360, 1280, 720}.
    return {-s.x / k / 2, -s.y / k / 2, s.x / k, s.y / k};
}

void Canvas::applyLayout() { fitToScreen(); }

void Canvas::onCreate() {
    sequence_ = nextDrawSequence();
    RectTransform::onCreate();
}

void Canvas::onEnable() {
    world().service<EventSystem>().add(this);
    fitToScreen();
}

void Canvas::onDisable() {
    if (auto* es = world().findService<EventSystem>()) es->remove(this);
}

void Canvas::onDestroy() {
    // Harmless after onDisable has run, as removing an unlisted canvas does nothing.
    if (auto* es = world().findService<EventSystem>()) es->remove(this);
}

}  // namespace vx
