/*
 * Eases the list's anchored y once per frame: onUpdate picks one target from distance[0], the
 * limits and the drag flag, then blends towards it and writes x back unchanged.
 */
#include "menu/ScrolViewByTavi.h"

#include <cmath>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

void ScrolViewByTavi::onUpdate() {
    vx::RectTransform* list = rectContainer.get();
    if (!list || distance.empty()) return;
    const vx::Vec2 p = list->anchoredPosition();
    const float rest = distance[0];
    float target = p.y;
    // With rest 0, limits -300 and 300, y -320 gets target -299; y -280 is far from rest but
    // inside the limits, so the list stays put even when released.
    if (std::abs(p.y - rest) > 240) {
        if (p.y < minY) target = minY + 1;
        else if (p.y > maxY) target = maxY - 1;
        else return;
    } else if (!dragging) {
        target = rest;
    } else {
        return;
    }
    list->setAnchoredPosition({p.x, vx::lerp(p.y, target, world().time().deltaTime() * 20)});
}

VX_COMPONENT(ScrolViewByTavi) {
    t.field("rectContainer", &ScrolViewByTavi::rectContainer);
    t.field("maxY", &ScrolViewByTavi::maxY);
    t.field("minY", &ScrolViewByTavi::minY);
    t.field("distance", &ScrolViewByTavi::distance);
}
VX_UI_METHOD(ScrolViewByTavi, StartDrag);
VX_UI_METHOD(ScrolViewByTavi, UnDrag);
