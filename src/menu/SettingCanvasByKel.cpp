/*
 * Carries the joystick base along with a held pointer; on release the base stays where it was last
 * put.
 */
#include "menu/SettingCanvasByKel.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

void SettingCanvasByKel::onUpdate() {
    const vx::Input& input = world().service<vx::Input>();
    vx::RectTransform* base = JoystickMain.get();
    if (!base || !input.pointerHeld()) return;
    const vx::Vec2 p = input.pointerPosition();
    vx::Transform& t = base->gameObject().transform();
    // The pointer has no depth, so z is kept; its screen coordinates are written as the position
    // without conversion.
    t.setPosition({p.x, p.y, t.position().z});
}

VX_COMPONENT(SettingCanvasByKel) {
    t.field("JoystickMain", &SettingCanvasByKel::JoystickMain);
    t.field("joystick", &SettingCanvasByKel::joystick);
}
