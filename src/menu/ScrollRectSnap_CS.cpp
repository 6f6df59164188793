/*
 * Snaps a strip of buttons to the one nearest a marker. onStart sizes distance and measures the
 * button spacing; onUpdate relies on both, writing distance by index and multiplying the spacing
 * by the winning index.
 */
#include "menu/ScrollRectSnap_CS.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

void ScrollRectSnap_CS::onStart() {
    // onUpdate indexes distance by button, so bttn must not grow after this.
    distance.assign(bttn.size(), 0.0f);
    vx::RectTransform* a = bttn.size() > 1 ? bttn[0].get() : nullptr;
    vx::RectTransform* b = bttn.size() > 1 ? bttn[1].get() : nullptr;
    if (a && b) bttnDistance = static_cast<int>(std::abs(b->anchoredPosition().x - a->anchoredPosition().x));
    vx::log::info("bttnDistance " + std::to_string(bttnDistance));
}

void ScrollRectSnap_CS::onUpdate() {
    vx::RectTransform* mark = center.get();
    vx::RectTransform* strip = panel.get();
    if (!mark || !strip || bttn.empty()) return;
    float m = 0;
    for (std::size_t i = 0; i < bttn.size(); ++i) {
        vx::RectTransform* b = bttn[i].get();
        // An unset button gets a huge distance so that a set one wins over it.
        distance[i] = b ? std::abs(mark->transform().position().x - b->transform().position().x) * 100 : 1e30f;
        if (i == 0 || distance[i] <= m) {
            m = distance[i];
            minButtonNum = static_cast<int>(i);
        }
    }
    if (dragging) return;
    const vx::Vec2 p = strip->anchoredPosition();
    // With a spacing of 300 and button 2 nearest the target is -600, which presumes evenly spaced
    // buttons.
    const float target = -static_cast<float>(minButtonNum * bttnDistance);
    strip->setAnchoredPosition({vx::lerp(p.x, target, world().time().deltaTime() * 10), p.y});
}

VX_COMPONENT(ScrollRectSnap_CS) {
    t.field("panel", &ScrollRectSnap_CS::panel);
    t.field("bttn", &ScrollRectSnap_CS::bttn);
    t.field("center", &ScrollRectSnap_CS::center);
}
VX_UI_METHOD(ScrollRectSnap_CS, StartDrag);
VX_UI_METHOD(ScrollRectSnap_CS, EndDrag);
