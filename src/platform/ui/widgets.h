// Interactive widgets: Button, Slider, ScrollView, VirtualJoystick.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace vx {

// Button: calls onClick when a press and release land on it. Not clickable
// (and drawn in disabledColor) while interactable is false. The target
// graphic (the Graphic on the same object unless set) is tinted by state:
// normalColor, pressedColor while held, disabledColor while not interactable.
class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    UiEvent<> onClick;

    bool isPressed() const { return pressed_; }
    // Calls the listeners as a click would (nothing while not interactable).
    void click();

    // Interactable and not inside a non-interactable canvas group.
    bool isInteractable() const;

    void onCreate() override;
    void onDisable() override;
    void onLateUpdate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

private:
    Graphic* target() const;
    bool pressed_ = false;
};

// Slider: a value in [minValue, maxValue] set by pressing or dragging along
// it. `fillRect` (stretched from the start to the value) and `handleRect`
// (placed at the value) follow the value. Every change of the value calls
// onValueChanged with the new value; setting the same value calls nothing.
class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers); notifies when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void onCreate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    void setFromPointer(Vec2 screen);
    void updateVisuals();
    float clampValue(float v) const;
    float value_ = 0;
    friend struct SliderFields;
};

// ScrollView: moves its content rectangle by dragging, with inertia after
// release and elastic (or clamped) bounds that keep the content covering the
// viewport. Velocity is in layout units per second; the motion runs on
// unscaled time in onLateUpdate.
class ScrollView : public Component, public DragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // The visible area; empty: this object's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity left after one second.
    float decelerationRate = 0.135f;
    UiEvent<Vec2> onValueChanged;

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    bool isDragging() const { return dragging_; }
    void stopMovement() { velocity_ = {}; }
    // How far the content lies outside the allowed range (layout units).
    Vec2 boundsOffset() const;

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onLateUpdate() override;
    void onDisable() override;

private:
    RectTransform* view() const;
    Vec2 localPointer(Vec2 screen) const;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 prevPosition_;
    Vec2 velocity_;
    bool dragging_ = false;
};

// VirtualJoystick: an on-screen stick. Pressing on it and dragging moves the
// knob; the value is the knob offset divided by `radius`, clamped to the unit
// circle, written to the named axes of Input every frame while held (and 0
// when released). The finger that pressed it owns it until it lifts: other
// fingers on the same stick neither move nor release it. The base is this
// object's rectangle: moving it (e.g. to where the screen is touched) moves
// the joystick's centre too.
class VirtualJoystick : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<RectTransform> knob;
    // Knob travel in layout units; 0: half the base's width.
    float radius = 0;
    // Values below this magnitude read as 0.
    float deadZone = 0.05f;
    // On press the base centres itself under the pointer.
    bool moveBaseToPress = false;

    Vec2 value() const { return value_; }
    bool isHeld() const { return held_; }

    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    bool useDragThreshold() const override { return false; }

private:
    void moveKnob(Vec2 screen);
    void release();
    void write();
    Vec2 value_;
    bool held_ = false;
    int pointerId_ = 0;  // the owning finger, while held
};

}  // namespace vx
