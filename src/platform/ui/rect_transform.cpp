/*
 * Computes element rectangles from the parent chain on demand and keeps anchoredPosition and the
 * transform's local position in step in both directions. A setter first takes over any direct move
 * of the transform (sync), then changes its field, writes the new pivot point and, where children
 * can be affected, lays out the descendants. The sync has to come first because it measures the
 * move against the reference point of the last write.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"

namespace vx {

VX_COMPONENT(RectTransform) {
    t.property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin);
    t.property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax);
    t.property("pivot", &RectTransform::pivot, &RectTransform::setPivot);
    t.property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
    t.property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
}

bool RectTransform::live() const { return isActiveAndEnabled(); }

// Looks at the direct parent only. Without a RectTransform there the result is all zeros, so
// anchors add nothing and the size is sizeDelta alone.
Rect RectTransform::parentRect() const {
    GameObject* p = gameObject().parentObject();
    if (!p) return {};
    if (auto* rt = p->getComponent<RectTransform>()) return rt->rect();
    return {};
}

// In a parent 800 wide, anchors 0.25 to 0.75 and a sizeDelta of -20 give 400 - 20 = 380, from -190
// at pivot 0.5. The size is not clamped and can become negative.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    Vec2 size{(anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x,
              (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference(const Rect& pr) const {
    Vec2 lo{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    Vec2 hi{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

Vec2 RectTransform::anchoredPosition() const {
    if (hasWritten_) {
        Vec2 lp = transform().localPosition().xy();
        if (!(lp == lastWritten_)) return lp - lastReference_;
    }
    return anchoredPosition_;
}

// Before the first write the transform's position says nothing about the layout; reading it then
// would overwrite an anchoredPosition that was loaded or set earlier.
void RectTransform::sync() {
    if (!hasWritten_) return;
    Vec2 lp = transform().localPosition().xy();
    if (!(lp == lastWritten_)) {
        anchoredPosition_ = lp - lastReference_;
        lastWritten_ = lp;
    }
}

void RectTransform::write() {
    Vec2 ref = anchorReference(parentRect());
    Vec2 target = ref + anchoredPosition_;
    Vec3 lp = transform().localPosition();
    // Keeps z, and leaves the transform alone when the position is already right.
    if (!hasWritten_ || !(Vec2{lp.x, lp.y} == target)) transform().setLocalPosition({target.x, target.y, lp.z});
    lastWritten_ = target;
    lastReference_ = ref;
    hasWritten_ = true;
}

// Parents are written before their children. A child without a RectTransform ends the descent on
// its branch.
void RectTransform::cascade() {
    for (GameObject* ch : gameObject().children())
        if (auto* rt = ch->getComponent<RectTransform>()) {
            rt->applyLayout();
            rt->cascade();
        }
}

void RectTransform::applyLayout() {
    sync();
    write();
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    // Needed although the value is replaced: while disabled nothing is written, and an unabsorbed
    // direct move would later override v.
    sync();
    anchoredPosition_ = v;
    // No cascade, since moving an element changes neither its size nor its pivot, and the
    // children's layout depends on nothing else of it.
    if (live()) write();
}

void RectTransform::setAnchorMin(Vec2 v) {
    sync();
    anchorMin_ = v;
    if (live()) { write(); cascade(); }
}

void RectTransform::setAnchorMax(Vec2 v) {
    sync();
    anchorMax_ = v;
    if (live()) { write(); cascade(); }
}

// anchoredPosition is kept, so the element shifts: with point anchors and width 100, going from
// pivot 0.5 to 0 changes its span from -50..50 to 0..100 around the same point.
void RectTransform::setPivot(Vec2 v) {
    sync();
    pivot_ = v;
    if (live()) { write(); cascade(); }
}

void RectTransform::setSizeDelta(Vec2 v) {
    sync();
    sizeDelta_ = v;
    if (live()) { write(); cascade(); }
}

void RectTransform::setAnchorsAndSize(Vec2 anchor, Vec2 size) {
    sync();
    anchorMin_ = anchorMax_ = anchor;
    sizeDelta_ = size;
    if (live()) { write(); cascade(); }
}

void RectTransform::stretchToParent() {
    sync();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    if (live()) { write(); cascade(); }
}

void RectTransform::worldCorners(Vec2 out[4]) const {
    Rect r = rect();
    Affine2 m = transform().localToWorld();
    out[0] = m.apply(r.min());
    out[1] = m.apply({r.x, r.y + r.height});
    out[2] = m.apply(r.max());
    out[3] = m.apply({r.x + r.width, r.y});
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const { return transform().localToWorld().inverse().apply(screen); }

// Edges count as inside; a rectangle with negative width or height contains no point.
bool RectTransform::containsScreenPoint(Vec2 screen) const { return rect().contains(screenToLocal(screen)); }

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

void RectTransform::onCreate() { world().service<EventSystem>(); }

// Writes whatever the setters only stored while the element was disabled.
void RectTransform::onEnable() { applyLayout(); }

}  // namespace vx
