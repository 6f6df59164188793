/*
 * Joins a slider, its caption and the stored game speed: the start reads the store into the
 * slider, and each change goes back through rounded() to the store and the caption.
 */
#include "menu/SpeedgameScript.h"

#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/keys.h"

float SpeedgameScript::rounded(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 10.0) / 10.0);
}

std::string SpeedgameScript::caption(float value) {
    char buf[32];
    // Rounded by the same rule as the stored value, so caption and store agree while the slider
    // stands between steps: at 1.23 both give 1.2.
    std::snprintf(buf, sizeof buf, "SPEED %.1f", static_cast<double>(rounded(value)));
    return buf;
}

void SpeedgameScript::onStart() {
    if (vx::Slider* s = slider.get()) {
        // Set without notifying, so that showing the stored speed does not itself run
        // onChangeValue and write the store.
        s->setValueWithoutNotify(world().service<vx::PrefsService>().store().getFloat(keys::pref::GameSpeed));
        if (vx::Text* t = txtInfo.get()) t->text = caption(s->value());
    }
}

void SpeedgameScript::onChangeValue() {
    vx::Slider* s = slider.get();
    if (!s) return;
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    store.setFloat(keys::pref::GameSpeed, rounded(s->value()));
    store.save();
    if (vx::Text* t = txtInfo.get()) t->text = caption(s->value());
}

VX_COMPONENT(SpeedgameScript) {
    t.field("slider", &SpeedgameScript::slider);
    t.field("txtInfo", &SpeedgameScript::txtInfo);
}
VX_UI_METHOD(SpeedgameScript, onChangeValue);
