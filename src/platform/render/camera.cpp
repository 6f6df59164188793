/*
 * Maps between world, viewport and screen coordinates for an orthographic view, and finds the
 * camera that other code should use. Each camera adds itself to a per-world list when attached,
 * and main searches that list instead of all components. The conversions take the screen size and
 * camera position anew on each call, so they follow a resize or a move at once; the
 * world-to-screen pair is composed from the two viewport steps.
 */
#include "platform/render/camera.h"

#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render_service.h"

namespace vx {

VX_COMPONENT(Camera) {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("depth", &Camera::depth);
    t.field("clearBackground", &Camera::clearBackground);
}

namespace {
// Every camera of a world in the order they were attached (the order a
// search over all components would meet them), so that finding the main
// camera, which several components do every frame, looks at cameras only.
struct Cameras {
    std::vector<Ref<Camera>> list;
};
}  // namespace

void Camera::onAttach() { world().state<Cameras>().list.emplace_back(this); }

void Camera::onCreate() { world().service<RenderService>(); }

Camera* Camera::main(World& world) {
    std::vector<Ref<Camera>>& list = world.state<Cameras>().list;
    // Cameras do not remove themselves from the list, so destroyed ones are dropped here before
    // the loop dereferences the rest.
    std::erase_if(list, [](const Ref<Camera>& c) { return !c; });
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : list) {
        Camera* c = ref.get();
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera wins even if an untagged one was attached earlier, so the loop cannot
        // stop at the first enabled camera.
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const { return int(screenSizeOf(world()).x); }
int Camera::pixelHeight() const { return int(screenSizeOf(world()).y); }

float Camera::aspect() const {
    Vec2 s = screenSizeOf(world());
    return s.y > 0 ? s.x / s.y : 1;
}

float Camera::unitsPerPixel() const {
    Vec2 s = screenSizeOf(world());
    // With orthographicSize 5 and a screen 800 pixels high, this is 10 / 800 = 0.0125.
    return s.y > 0 ? 2 * orthographicSize / s.y : 0;
}

void Camera::viewBounds(Vec2& min, Vec2& max) const {
    Vec2 c = transform().position().xy();
    Vec2 half{orthographicSize * aspect(), orthographicSize};
    min = c - half;
    max = c + half;
}

// Divides by the view's width and height, so both must be nonzero. With size 5, aspect 2 and the
// camera at the origin, the view is 20 by 10, and a point at x = 5, y = 0 maps to (0.75, 0.5).
Vec3 Camera::worldToViewportPoint(Vec3 w) const {
    Vec3 c = transform().position();
    float h = 2 * orthographicSize, wd = h * aspect();
    return {(w.x - c.x) / wd + 0.5f, (w.y - c.y) / h + 0.5f, w.z - c.z};
}

// Inverse of worldToViewportPoint; adding the camera's z restores the world depth.
Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    Vec3 c = transform().position();
    float h = 2 * orthographicSize, wd = h * aspect();
    return {c.x + (v.x - 0.5f) * wd, c.y + (v.y - 0.5f) * h, c.z + v.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    Vec2 s = screenSizeOf(world());
    return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 p) const {
    Vec2 s = screenSizeOf(world());
    // An axis without any extent yields 0 instead of a division by zero.
    return {s.x > 0 ? p.x / s.x : 0, s.y > 0 ? p.y / s.y : 0, p.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const { return viewportToScreenPoint(worldToViewportPoint(w)); }
Vec3 Camera::screenToWorldPoint(Vec3 p) const { return viewportToWorldPoint(screenToViewportPoint(p)); }

}  // namespace vx
