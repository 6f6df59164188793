/*
 * Ties a slider to the stored game speed: onStart loads the value, and onChangeValue rounds it and
 * saves it.
 */
#include "menu/SpeedgameScript.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/widgets.h"
#include "state/keys.h"

// Works in tenths: 1.26 becomes 12.6, rounds to 13 and comes back as 1.3.
float SpeedgameScript::rounded(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 10.0) / 10.0);
}

void SpeedgameScript::onStart() {
    // Set without notifying, so that loading does not run onChangeValue and write the preference
    // back.
    if (vx::Slider* s = slider.get())
        s->setValueWithoutNotify(world().service<vx::PrefsService>().store().getFloat(keys::pref::GameSpeed));
}

void SpeedgameScript::onChangeValue() {
    vx::Slider* s = slider.get();
    if (!s) return;
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    store.setFloat(keys::pref::GameSpeed, rounded(s->value()));
    store.save();
}

VX_COMPONENT(SpeedgameScript) {
    t.field("slider", &SpeedgameScript::slider);
    t.field("txtInfo", &SpeedgameScript::txtInfo);
}
VX_UI_METHOD(SpeedgameScript, onChangeValue);
