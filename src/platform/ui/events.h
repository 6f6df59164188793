// Pointer events of the UI and the event system that routes them.
//
// Each frame (phase 1, after Input) the event system lays out every canvas,
// then replays the frame's pointer transitions in order:
//   down  the topmost hit graphic (highest canvas sort order, then the last
//         in hierarchy order) is found; the nearest object at or above it with
//         a PointerDownHandler gets onPointerDown; the nearest with a
//         DragHandler becomes the drag target;
//   move  once the pointer has moved dragThreshold pixels from the press, the
//         drag target gets onBeginDrag, then onDrag for every move (delta =
//         movement since the previous event); a press that turned into a drag
//         on another object gets onPointerUp and can no longer click;
//   up    the press target gets onPointerUp; if the release hits the same
//         click target, it gets onPointerClick; a drag gets onEndDrag.
// Every handler component on the chosen object receives the call. Elements
// under a CanvasGroup with blocksRaycasts off, or interactable off, are not
// hit (interactable off still blocks).
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/service.h"

namespace vx {

class Canvas;
class Graphic;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // screen pixels, y up
    Vec2 delta;          // since the previous event of this pointer
    Vec2 pressPosition;  // where the press began
    bool dragging = false;
    double time = 0;     // real time of the event
    Ref<GameObject> pressed;  // the object that received the press
    Ref<GameObject> hit;      // the object under the pointer (topmost graphic)
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    // False: the drag begins with the first movement (joysticks).
    virtual bool useDragThreshold() const { return true; }
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

class EventSystem : public Service {
public:
    explicit EventSystem(World& world);

    // Pixels the pointer must move before a press becomes a drag.
    float dragThreshold = 10;

    // The topmost graphic under a screen point (null: none).
    Graphic* raycast(Vec2 screen) const;
    // Canvases that draw and take events on their own, in drawing order.
    std::vector<Canvas*> sortedCanvases() const;
    // Lays out every active canvas tree now.
    void layoutAll();

    void beginFrame() override;
    void render() override {}

    void add(Canvas* c);
    void remove(Canvas* c);
    ~EventSystem() override;

private:
    void drawCanvases(class DrawList& list);
    int passId_ = 0;
    struct Press {
        int pointerId = 0;
        Ref<GameObject> press, click, drag;
        Vec2 pressPosition, last;
        bool dragging = false, eligibleForClick = false;
    };
    void down(int id, Vec2 p);
    void move(int id, Vec2 p);
    void up(int id, Vec2 p);
    Press* find(int id);
    PointerEvent makeEvent(const Press& pr, Vec2 p, Vec2 delta) const;
    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;
};

// Finds the nearest object at or above `from` with a component of handler
// type H; fills `out` with every such component on it.
template <class H>
GameObject* findHandlerTarget(GameObject* from, std::vector<H*>* out = nullptr) {
    for (GameObject* o = from; o; o = o->parentObject()) {
        bool any = false;
        for (auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                any = true;
                if (out) out->push_back(h);
            }
        }
        if (any) return o;
    }
    return nullptr;
}

}  // namespace vx
