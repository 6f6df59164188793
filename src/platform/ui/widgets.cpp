/*
 * Turns pointer events into widget state and shows that state through tints, anchors and
 * positions. Slider and VirtualJoystick act directly in their pointer handlers, while Button
 * refreshes its tint in onLateUpdate. ScrollView uses both: drag handlers place the content, and
 * onLateUpdate measures its speed during the drag, then glides or springs it back afterwards.
 * Slider and ScrollView notify listeners only when the value or position really changed.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace vx {

VX_COMPONENT(Button) {
    t.field("interactable", &Button::interactable);
    t.field("targetGraphic", &Button::targetGraphic);
    t.field("normalColor", &Button::normalColor);
    t.field("pressedColor", &Button::pressedColor);
    t.field("disabledColor", &Button::disabledColor);
    t.field("onClick", &Button::onClick);
}

VX_ENUM(Slider::Direction, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

// Slider's friend, so that registration can bind the private value_ member.
struct SliderFields {
    static void describe(TypeBuilder<Slider>& t) {
        t.field("minValue", &Slider::minValue);
        t.field("maxValue", &Slider::maxValue);
        t.field("wholeNumbers", &Slider::wholeNumbers);
        t.field("interactable", &Slider::interactable);
        t.field("direction", &Slider::direction);
        t.field("fillRect", &Slider::fillRect);
        t.field("handleRect", &Slider::handleRect);
        t.field("value", &Slider::value_);
        t.field("onValueChanged", &Slider::onValueChanged);
    }
};
VX_COMPONENT(Slider) { SliderFields::describe(t); }

VX_ENUM(ScrollView::MovementType, {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});

VX_COMPONENT(ScrollView) {
    t.field("content", &ScrollView::content);
    t.field("viewport", &ScrollView::viewport);
    t.field("horizontal", &ScrollView::horizontal);
    t.field("vertical", &ScrollView::vertical);
    t.field("movementType", &ScrollView::movementType);
    t.field("elasticity", &ScrollView::elasticity);
    t.field("inertia", &ScrollView::inertia);
    t.field("decelerationRate", &ScrollView::decelerationRate);
    t.field("onValueChanged", &ScrollView::onValueChanged);
}

VX_COMPONENT(VirtualJoystick) {
    t.field("horizontalAxis", &VirtualJoystick::horizontalAxis);
    t.field("verticalAxis", &VirtualJoystick::verticalAxis);
    t.field("knob", &VirtualJoystick::knob);
    t.field("radius", &VirtualJoystick::radius);
    t.field("deadZone", &VirtualJoystick::deadZone);
    t.field("moveBaseToPress", &VirtualJoystick::moveBaseToPress);
}

namespace {
bool groupsInteractable(const GameObject& o) {
    // Checks the object itself and every ancestor: one enabled, non-interactable group at any
    // level blocks the widget, while a disabled group has no say.
    for (const GameObject* p = &o; p; p = p->parentObject())
        if (auto* g = p->getComponent<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}
}  // namespace

// ---- Button -------------------------------------------------------------------

Graphic* Button::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

bool Button::isInteractable() const { return interactable && groupsInteractable(gameObject()); }

void Button::click() {
    // Checked at the click as well as at the press, so a button that turns non-interactable in
    // between does not fire.
    if (!isInteractable() || !isActiveAndEnabled()) return;
    onClick.invoke();
}

void Button::onCreate() {
    // A graphic already assigned is kept; only an empty reference falls back to the object's own.
    if (!targetGraphic) targetGraphic.reset(gameObject().getComponent<Graphic>());
}

void Button::onDisable() {
    // Forget the press and remove the tint, so a button disabled while held does not come back
    // pressed or leave its graphic darkened.
    pressed_ = false;
    if (Graphic* g = target()) g->stateTint = Color::white();
}

void Button::onLateUpdate() {
    // Not interactable wins over pressed: a button switched off while held shows disabledColor at
    // once.
    if (Graphic* g = target())
        g->stateTint = !isInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
    if (isInteractable()) pressed_ = true;
}
void Button::onPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::onPointerClick(const PointerEvent&) { click(); }

// ---- Slider -------------------------------------------------------------------

float Slider::clampValue(float v) const {
    // The bounds are sorted because std::clamp is undefined when the low bound exceeds the high
    // one, and minValue may be the larger.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping, so dragging on past the end of the track does not notify again.
    if (v == value_) return;
    // Stored and drawn before the listeners run, so a listener that reads value() sees the new
    // one.
    value_ = v;
    updateVisuals();
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    // Also works for a reversed range: minValue 10, maxValue 0 and value 7.5 give -2.5 / -10 =
    // 0.25.
    return clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp01(t)); }

// The registered field writes value_ without clamping, so bring it into range and place the fill
// and handle here, without calling listeners.
void Slider::onCreate() { setValueWithoutNotify(value_); }

// Only anchors are changed, as fractions of the parent rectangle. With t = 0.25 the fill spans 0
// to 0.25 and the handle sits at 0.25; in a reversed direction the fill spans 0.75 to 1 and the
// handle sits at 0.75.
void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [&](RectTransform* rt, float lo, float hi) {
        Vec2 mn = rt->anchorMin(), mx = rt->anchorMax();
        (axis == 0 ? mn.x : mn.y) = lo;
        (axis == 0 ? mx.x : mx.y) = hi;
        // Across the slide axis the part is stretched over the whole parent.
        if (axis == 0) {
            mn.y = 0;
            mx.y = 1;
        } else {
            mn.x = 0;
            mx.x = 1;
        }
        rt->setAnchorMin(mn);
        rt->setAnchorMax(mx);
    };
    if (RectTransform* f = fillRect.get()) {
        if (reverse) set(f, 1 - t, 1);
        else set(f, 0, t);
    }
    if (RectTransform* h = handleRect.get()) {
        float p = reverse ? 1 - t : t;
        set(h, p, p);
    }
}

void Slider::setFromPointer(Vec2 screen) {
    // Blocks pointer input only; code can still call setValue.
    if (!interactable || !groupsInteractable(gameObject())) return;
    // The track is the handle's (or fill's) parent rectangle, else our own.
    RectTransform* track = nullptr;
    // The parent is used because the anchors set in updateVisuals are fractions of it, so the
    // handle lands under the pointer. The handle's parent is preferred over the fill's.
    for (RectTransform* r : {handleRect.get(), fillRect.get()})
        if (r && r->gameObject().parentObject())
            if ((track = r->gameObject().parentObject()->getComponent<RectTransform>())) break;
    if (!track) track = gameObject().getComponent<RectTransform>();
    if (!track) return;
    Rect r = track->rect();
    Vec2 local = track->screenToLocal(screen);
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    // With r.x = -100, width 200 and local.x = 50 this is 150 / 200 = 0.75, or 0.25 after the flip
    // for RightToLeft. A track without size gives 0 before the flip, and positions off the ends
    // are clamped by setNormalizedValue.
    float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0) : (r.width > 0 ? (local.x - r.x) / r.width : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromPointer(e.position); }
void Slider::onDrag(const PointerEvent& e) { setFromPointer(e.position); }

// ---- ScrollView ---------------------------------------------------------------

namespace {

// Critically damped spring toward target (as game engines' smooth damp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x), the decay of the spring over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step reached or passed the target: stop exactly there, which also makes the velocity 0.
    // The division needs dt above zero, which onLateUpdate ensures.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

// Shrinks an overstretch so that it approaches viewSize but never reaches it, keeping its sign.
// For a view of 100, a pull of 100 shows as (1 - 1 / 1.55) * 100, about 35.5.
float rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollView::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

// Works in the space of the content's parent, so the content's own movement during a drag does not
// change the reading.
Vec2 ScrollView::localPointer(Vec2 screen) const {
    RectTransform* c = content.get();
    GameObject* parent = c ? c->gameObject().parentObject() : nullptr;
    if (!parent) return screen;
    return parent->transform().localToWorld().inverse().apply(screen);
}

// Returns the correction to add, not the distance past the edge. With a view of 0 to 100, content
// at 20 to 220 gives -20 and content at -130 to 70 gives 30. An axis that does not scroll stays 0.
Vec2 ScrollView::boundsOffset() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {};
    // Both rectangles in the viewport's local space.
    Rect vr = v->rect();
    Affine2 toView = v->transform().localToWorld().inverse() * c->transform().localToWorld();
    Rect cr = c->rect();
    // All four corners are converted, since rotation or negative scale can make any of them the
    // extreme.
    Vec2 p[4] = {toView.apply(cr.min()), toView.apply({cr.x + cr.width, cr.y}), toView.apply(cr.max()),
                 toView.apply({cr.x, cr.y + cr.height})};
    Vec2 lo = p[0], hi = p[0];
    for (Vec2 q : p) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Content smaller than the view is kept where its pivot puts it.
    Vec2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float& l = axis ? lo.y : lo.x;
        float& h = axis ? hi.y : hi.x;
        float excess = (axis ? vr.height : vr.width) - (h - l);
        // Pad the box to exactly the view's size, so only one position counts as in range. A view
        // of 100, content of 60 and pivot 0.25 leave 40 over: 10 is added below and 30 above.
        if (excess > 0) {
            float pv = axis ? pivot.y : pivot.x;
            l -= excess * pv;
            h += excess * (1 - pv);
        }
    }
    Vec2 off;
    if (horizontal) {
        if (lo.x > vr.x) off.x = vr.x - lo.x;
        else if (hi.x < vr.x + vr.width) off.x = vr.x + vr.width - hi.x;
    }
    if (vertical) {
        if (lo.y > vr.y) off.y = vr.y - lo.y;
        else if (hi.y < vr.y + vr.height) off.y = vr.y + vr.height - hi.y;
    }
    return off;
}

void ScrollView::onBeginDrag(const PointerEvent& e) {
    if (!content) return;
    dragging_ = true;
    // Grabbing the content stops any glide.
    velocity_ = {};
    // From the press, so the movement spent crossing the drag threshold counts.
    pointerStart_ = localPointer(e.pressPosition);
    contentStart_ = content->anchoredPosition();
}

void ScrollView::onDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c) return;
    Vec2 delta = localPointer(e.position) - pointerStart_;
    // Computed from the start of the drag instead of the last event, so the bounds corrections
    // below do not add up from event to event.
    Vec2 pos = contentStart_ + delta;
    if (!horizontal) pos.x = c->anchoredPosition().x;
    if (!vertical) pos.y = c->anchoredPosition().y;
    Vec2 old = c->anchoredPosition();
    // boundsOffset measures the content where it stands, so the uncorrected position has to be
    // applied first.
    c->setAnchoredPosition(pos);
    Vec2 off = boundsOffset();
    if (movementType != MovementType::Unrestricted && !(off == Vec2{})) {
        RectTransform* v = view();
        Vec2 size = v ? v->rect().size() : Vec2{};
        if (movementType == MovementType::Clamped) {
            pos += off;
        } else {
            // Go back to the edge, then let part of the pull through. In a view of 100 with off.x
            // = -100, pos.x moves by -100 + 35.5, leaving the content about 35.5 past the edge.
            if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, size.x);
            if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, size.y);
        }
        c->setAnchoredPosition(pos);
    }
    if (!(c->anchoredPosition() == old)) onValueChanged.invoke(c->anchoredPosition());
}

void ScrollView::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollView::onLateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = world().time().unscaledDeltaTime();
    // dt is a divisor further down, so a frame without elapsed time is skipped.
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition();
    const Vec2 start = pos;
    Vec2 off = boundsOffset();
    if (!dragging_ && (!(off == Vec2{}) || !(velocity_ == Vec2{}))) {
        for (int axis = 0; axis < 2; ++axis) {
            // A locked axis must not keep speed that would start moving it once it is unlocked.
            if (!(axis ? vertical : horizontal)) {
                (axis ? velocity_.y : velocity_.x) = 0;
                continue;
            }
            float& p = axis ? pos.y : pos.x;
            float& v = axis ? velocity_.y : velocity_.x;
            float o = axis ? off.y : off.x;
            if (movementType == MovementType::Elastic && o != 0) {
                // The spring takes over the glide's velocity, so a flick past the edge slows and
                // returns without a jump.
                p = smoothDamp(p, p + o, v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second, in however many steps.
                v *= std::pow(decelerationRate, dt);
                // Exponential decay never reaches zero by itself, so the slow tail is cut off.
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        // The position is applied before measuring, because the offset taken at the top predates
        // this frame's movement.
        if (movementType == MovementType::Clamped) {
            c->setAnchoredPosition(pos);
            pos += boundsOffset();
        }
        c->setAnchoredPosition(pos);
    }
    if (dragging_ && inertia) {
        // Speed is measured over a whole frame, so it covers all drag events since the last
        // update. The blend smooths jitter: a dt of 0.016 takes 16% of the new reading, and 0.1 or
        // more takes all of it.
        Vec2 moved = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = velocity_ + (moved - velocity_) * std::min(dt * 10, 1.0f);
    }
    // Recorded when idle too, so the first frame of a drag measures from a recent position.
    prevPosition_ = c->anchoredPosition();
    // start was read in this call, so movement already reported by onDrag is not reported twice.
    if (!(c->anchoredPosition() == start)) onValueChanged.invoke(c->anchoredPosition());
}

// ---- VirtualJoystick ------------------------------------------------------------

void VirtualJoystick::write() {
    // The dead zone tests the length, not each axis: (0.03, 0.03) is about 0.042 long and writes 0
    // at the default 0.05, while (0.04, 0.04) is about 0.057 and passes unchanged. value_ itself
    // keeps the raw reading.
    Vec2 v = value_.length() < deadZone ? Vec2{} : value_;
    Input& in = world().service<Input>();
    in.setVirtualAxis(horizontalAxis, v.x, this);
    in.setVirtualAxis(verticalAxis, v.y, this);
}

void VirtualJoystick::moveKnob(Vec2 screen) {
    RectTransform* base = gameObject().getComponent<RectTransform>();
    if (!base) return;
    Rect r = base->rect();
    float travel = radius > 0 ? radius : r.width / 2;
    // A base without width and no radius set leaves nothing to divide by.
    if (travel <= 0) return;
    Vec2 offset = base->screenToLocal(screen) - r.center();
    Vec2 v = offset / travel;
    // Keeps the direction and limits the length to 1. With travel 50, an offset of (60, 80)
    // becomes (1.2, 1.6), then (0.6, 0.8), and the knob stops at (30, 40).
    if (v.length() > 1) v = v.normalized();
    value_ = v;
    if (RectTransform* k = knob.get()) k->setAnchoredPosition(v * travel);
    write();
}

// Leaves the input axes alone, so the caller must follow up: onPointerUp writes zeros, onDisable
// clears this stick's axes.
void VirtualJoystick::release() {
    held_ = false;
    value_ = {};
    if (RectTransform* k = knob.get()) k->setAnchoredPosition({});
}

void VirtualJoystick::onPointerDown(const PointerEvent& e) {
    if (held_) return;  // another finger has it
    held_ = true;
    pointerId_ = e.pointerId;
    if (moveBaseToPress)
        if (auto* base = gameObject().getComponent<RectTransform>()) {
            // Shift the base so its centre lies under the press.
            Vec2 local = base->screenToLocal(e.position) - base->rect().center();
            // local is a displacement in the base's own space, while anchoredPosition moves in the
            // parent's, so it is carried through world space to allow for scale and rotation.
            Affine2 m = transform().localToWorld();
            Vec2 inParent = gameObject().parentObject()
                                ? gameObject().parentObject()->transform().localToWorld().inverse().applyVector(
                                      m.applyVector(local))
                                : local;
            base->setAnchoredPosition(base->anchoredPosition() + inParent);
        }
    // Runs after the base has moved, so the knob offset is taken from the new centre.
    moveKnob(e.position);
}

void VirtualJoystick::onDrag(const PointerEvent& e) {
    if (held_ && e.pointerId == pointerId_) moveKnob(e.position);
}

void VirtualJoystick::onPointerUp(const PointerEvent& e) {
    if (!held_ || e.pointerId != pointerId_) return;
    release();
    write();
}

void VirtualJoystick::onDisable() {
    release();
    // Looked up with findService and tested, so disabling also works when there is no Input
    // service.
    if (auto* in = world().findService<Input>()) in->clearVirtualAxes(this);
}

}  // namespace vx
