/*
 * Derives a scale from the camera's orthographic size, the screen's aspect ratio and the sprite's
 * drawn size. Enabling, the delayed task and the late update all go through autoScale.
 */
#include "menu/BackgroundAutoScale.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/render/sprite_renderer.h"

void BackgroundAutoScale::autoScale() {
    vx::SpriteRenderer* sr = gameObject().getComponent<vx::SpriteRenderer>();
    vx::Camera* cam = vx::Camera::main(world());
    if (!sr || !cam) return;
    // Back to scale 1 before measuring, so the previous fit is not in place when the size is read.
    transform().setLocalScale({1, 1, 1});
    const vx::Vec2 size = sr->drawSize();
    const vx::Vec2 screen = vx::screenSizeOf(world());
    const float o = cam->orthographicSize;
    vx::Vec3 scale{1, 1, 1};
    // The camera sees 2 * o units of height: with o = 5, a 1920x1080 screen and a sprite 4 units
    // wide, the view is 17.78 wide and scale.x about 4.44.
    if (!noneX && size.x > 0 && screen.y > 0) scale.x = xWidth = (2 * o / screen.y * screen.x) / size.x;
    if (!noneY && size.y > 0) scale.y = yHeight = 2 * o / size.y;
    transform().setLocalScale(scale);
}

void BackgroundAutoScale::onEnable() { autoScale(); }

void BackgroundAutoScale::onStart() { startTask(later()); }

vx::Task BackgroundAutoScale::later() {
    co_await vx::waitRealSeconds(0.05);
    autoScale();
}

void BackgroundAutoScale::onLateUpdate() {
    if (_update) autoScale();
}

VX_COMPONENT(BackgroundAutoScale) {
    t.field("noneX", &BackgroundAutoScale::noneX);
    t.field("noneY", &BackgroundAutoScale::noneY);
    t.field("_update", &BackgroundAutoScale::_update);
}
