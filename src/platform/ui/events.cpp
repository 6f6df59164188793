/*
 * Lays out, draws and hit-tests the registered canvases, and turns pointer samples into handler
 * calls. Each frame beginFrame lays out the trees and feeds the samples in order to down, move and
 * up; the screen pass later lays out again and draws. Raycasting visits canvases and their trees
 * in the reverse of drawing order, so the first hit is the topmost one. A Press lives from down to
 * up and carries the targets chosen at the start, which is why a drag keeps its target after the
 * pointer leaves it.
 */
#include "platform/ui/events.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/draw_list.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace vx {

namespace {

// Nested canvases that draw on their own, and disabled ones (hidden with
// everything below them), are skipped by their parent's walk.
bool drawsSeparately(const GameObject& o) {
    auto* c = o.getComponent<Canvas>();
    return c && (!c->enabled() || c->overrideSorting);
}

// Product of the canvas-group alphas at and above `o`; false when a group
// there blocks the pointer.
float groupAlpha(const GameObject* o, bool* blocks = nullptr) {
    float a = 1;
    for (; o; o = o->parentObject())
        if (auto* g = o->getComponent<CanvasGroup>())
            if (g->enabled()) {
                // Disabled groups neither fade nor block; the walk goes on to the top, since each
                // enabled ancestor group counts.
                a *= g->alpha;
                if (blocks && !g->blocksRaycasts) *blocks = false;
            }
    return a;
}

void layoutTree(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    // A parent is laid out before its children. A disabled RectTransform is skipped itself, but
    // the walk still goes on below it.
    if (auto* rt = o.getComponent<RectTransform>())
        if (rt->isActiveAndEnabled()) rt->applyLayout();
    for (GameObject* ch : o.children()) layoutTree(*ch);
}

struct ClipRect {
    float x0, y0, x1, y1;  // target pixels, y down
};

void drawTree(GameObject& o, float alpha, DrawList& list, const ClipRect* clip, float screenH, bool root) {
    if (!o.activeInHierarchy()) return;
    // `root` is true only for the canvas a walk starts from; without it a canvas with
    // overrideSorting would be skipped in its own walk too.
    if (!root && drawsSeparately(o)) return;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
            if (g->enabled()) alpha *= g->alpha;
    if (alpha <= 0) return;
    ClipRect mine{};
    const ClipRect* inner = clip;
    if (auto* m = o.getComponent<RectMask>(); m && m->enabled())
        if (auto* rt = o.getComponent<RectTransform>()) {
            Vec2 c[4];
            rt->worldCorners(c);
            // World y points up and target y down, so the highest corner gives the top edge: with
            // screenH 720, corners between y 100 and 300 become 420 to 620.
            mine = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), screenH - std::max({c[0].y, c[1].y, c[2].y, c[3].y}),
                    std::max({c[0].x, c[1].x, c[2].x, c[3].x}), screenH - std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
            // Nested masks intersect. Masks that do not overlap leave x1 below x0 or y1 below y0,
            // which applyClip turns into an empty size.
            if (clip)
                mine = {std::max(mine.x0, clip->x0), std::max(mine.y0, clip->y0), std::min(mine.x1, clip->x1),
                        std::min(mine.y1, clip->y1)};
            inner = &mine;
        }
    auto applyClip = [&](const ClipRect* r) {
        if (!r) {
            list.clearClip();
            return;
        }
        // Rounded outwards so that partly covered pixels stay visible: 10.4 to 20.2 gives x = 10
        // and width 11.
        int x = int(std::floor(r->x0)), y = int(std::floor(r->y0));
        list.setClip(x, y, std::max(0, int(std::ceil(r->x1)) - x), std::max(0, int(std::ceil(r->y1)) - y));
    };
    if (inner != clip) applyClip(inner);
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            if (g->isActiveAndEnabled()) g->draw(list, alpha);
    for (GameObject* ch : o.children()) drawTree(*ch, alpha, list, inner, screenH, false);
    // Siblings drawn after this subtree need the outer clip back.
    if (inner != clip) applyClip(clip);
}

// Topmost hit graphic under `p` in the tree at `o` (later siblings on top).
Graphic* raycastTree(GameObject& o, Vec2 p, bool root) {
    if (!o.activeInHierarchy()) return nullptr;
    if (!root && drawsSeparately(o)) return nullptr;
    if (auto* g = o.getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return nullptr;
    if (auto* m = o.getComponent<RectMask>(); m && m->enabled())
        if (auto* rt = o.getComponent<RectTransform>(); rt && !rt->containsScreenPoint(p)) return nullptr;
    const auto& kids = o.children();
    // Children draw over their parent's own graphics, so they are tested first, last sibling
    // first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Graphic* g = raycastTree(**it, p, false)) return g;
    const auto& comps = o.components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto* g = dynamic_cast<Graphic*>(it->get()))
            if (g->isActiveAndEnabled() && g->raycastTarget && g->hit(p)) return g;
    return nullptr;
}

template <class H, class F>
void sendTo(GameObject* target, F&& call) {
    if (!target) return;
    // Gathered before any call, because a handler that adds a component to the target would
    // disturb the loop over components().
    std::vector<H*> handlers;
    for (auto& c : target->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    for (H* h : handlers) call(*h);
}

}  // namespace

EventSystem::EventSystem(World& world) : Service(world) {
    world.service<Input>();  // input is sampled before the pointer is routed
    passId_ = world.service<RenderService>().addScreenPass(100, [this](DrawList& l) { drawCanvases(l); });
}

// Services only go with their world, all together, so the screen pass is
// left in place (the render service never draws again by then).
EventSystem::~EventSystem() = default;

void EventSystem::add(Canvas* c) {
    // A canvas listed twice would be laid out and drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void EventSystem::remove(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> EventSystem::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && (c->isRootCanvas() || c->overrideSorting)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->drawSequence() < b->drawSequence();
    });
    return out;
}

void EventSystem::layoutAll() {
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) layoutTree(c->gameObject());
}

void EventSystem::drawCanvases(DrawList& list) {
    // Picks up changes made since beginFrame laid the trees out.
    layoutAll();
    const float H = screenSizeOf(world()).y;
    for (Canvas* c : sortedCanvases()) {
        GameObject& o = c->gameObject();
        GameObject* parent = o.parentObject();
        // Starts from the parent because drawTree applies the groups on `o` itself; starting at
        // `o` would count them twice.
        drawTree(o, groupAlpha(parent), list, nullptr, H, true);
        list.clearClip();
    }
}

Graphic* EventSystem::raycast(Vec2 p) const {
    auto canvases = sortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        bool blocks = true;
        // Only groups above the canvas are checked here; raycastTree checks those from the canvas
        // down.
        groupAlpha((*it)->gameObject().parentObject(), &blocks);
        if (!blocks) continue;
        if (Graphic* g = raycastTree((*it)->gameObject(), p, true)) return g;
    }
    return nullptr;
}

EventSystem::Press* EventSystem::find(int id) {
    for (Press& p : presses_)
        if (p.pointerId == id) return &p;
    return nullptr;
}

PointerEvent EventSystem::makeEvent(const Press& pr, Vec2 p, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = pr.pointerId;
    e.position = p;
    e.delta = delta;
    e.pressPosition = pr.pressPosition;
    e.dragging = pr.dragging;
    e.time = world().time().realtimeSinceStartup();
    e.pressed = pr.press;
    return e;
}

void EventSystem::down(int id, Vec2 p) {
    // A second down without an up first ends the old press where it was last seen, so there is one
    // press per pointer id.
    if (Press* old = find(id)) up(id, old->last);
    Graphic* g = raycast(p);
    GameObject* hit = g ? &g->gameObject() : nullptr;
    Press pr;
    pr.pointerId = id;
    pr.pressPosition = pr.last = p;
    GameObject* press = findHandlerTarget<PointerDownHandler>(hit);
    GameObject* click = findHandlerTarget<PointerClickHandler>(hit);
    // With no down handler the click target stands in as the pressed object and receives the up
    // event, while the down event below goes to `press` alone.
    pr.press.reset(press ? press : click);
    pr.click.reset(click);
    pr.drag.reset(findHandlerTarget<DragHandler>(hit));
    pr.eligibleForClick = true;
    presses_.push_back(pr);
    PointerEvent e = makeEvent(pr, p, {});
    e.hit.reset(hit);
    sendTo<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::move(int id, Vec2 p) {
    Press* pr = find(id);
    // Movement without a press is ignored, so hovering sends nothing.
    if (!pr) return;
    Vec2 delta = p - pr->last;
    pr->last = p;
    GameObject* drag = pr->drag.get();
    if (!pr->dragging && drag) {
        bool threshold = true;
        // One handler answering false is enough to start the drag at the first move.
        sendTo<DragHandler>(drag, [&](DragHandler& h) { threshold = threshold && h.useDragThreshold(); });
        // Measured from where the press began, not from the last move: with a dragThreshold of 10,
        // steps of 4 along a line start the drag at the third, at 12.
        if (!threshold || (p - pr->pressPosition).length() >= dragThreshold) {
            pr->dragging = true;
            // An object that takes both the press and the drag keeps its press, and can still be
            // clicked when the drag ends over it.
            if (pr->press.get() != drag) {
                // The press became someone else's drag: it can no longer click.
                PointerEvent upEvent = makeEvent(*pr, p, delta);
                sendTo<PointerUpHandler>(pr->press.get(), [&](PointerUpHandler& h) { h.onPointerUp(upEvent); });
                pr->press.reset();
                pr->eligibleForClick = false;
            }
            PointerEvent begin = makeEvent(*pr, p, delta);
            sendTo<DragHandler>(drag, [&](DragHandler& h) { h.onBeginDrag(begin); });
        }
    }
    pr = find(id);  // handlers may have pressed again
    // The move that begins a drag also sends its first onDrag, right after onBeginDrag.
    if (pr && pr->dragging) {
        PointerEvent e = makeEvent(*pr, p, delta);
        sendTo<DragHandler>(pr->drag.get(), [&](DragHandler& h) { h.onDrag(e); });
    }
}

void EventSystem::up(int id, Vec2 p) {
    Press* pr = find(id);
    if (!pr) return;
    // A release at a new position counts as a move first, so the drag receives its last step, or
    // may even begin, before it ends.
    if (!(p == pr->last)) move(id, p);
    pr = find(id);
    if (!pr) return;
    // Copied and removed before any handler below runs, so a handler that presses with the same id
    // starts a fresh press.
    Press done = *pr;
    std::erase_if(presses_, [id](const Press& x) { return x.pointerId == id; });
    PointerEvent e = makeEvent(done, p, {});
    Graphic* g = raycast(p);
    GameObject* hit = g ? &g->gameObject() : nullptr;
    e.hit.reset(hit);
    sendTo<PointerUpHandler>(done.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    // A click needs the release to resolve to the same click target as the press; it comes after
    // the up event and before onEndDrag.
    if (done.eligibleForClick && done.click && findHandlerTarget<PointerClickHandler>(hit) == done.click.get())
        sendTo<PointerClickHandler>(done.click.get(), [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (done.dragging) sendTo<DragHandler>(done.drag.get(), [&](DragHandler& h) { h.onEndDrag(e); });
}

void EventSystem::beginFrame() {
    // Hit tests read the rectangles, so layout has to come before the samples are routed.
    layoutAll();
    Input& in = world().service<Input>();
    // Copied: handlers may push input of their own.
    std::vector<PointerSample> samples = in.pointerSamples();
    // Samples are replayed in order, so a down and an up within one frame still make a click.
    for (const PointerSample& s : samples) {
        switch (s.phase) {
            case PointerSample::Phase::Down: down(s.pointerId, s.position); break;
            case PointerSample::Phase::Move: move(s.pointerId, s.position); break;
            case PointerSample::Phase::Up: up(s.pointerId, s.position); break;
        }
    }
}

}  // namespace vx
