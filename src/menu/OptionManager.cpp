/*
 * Keeps the joystick side in the preferences and colours the two side buttons to match. A click
 * stores the side first and then calls showSide, which reads it back, so the panel shows what is
 * stored.
 */
#include "menu/OptionManager.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {
void storeSide(vx::World& world, int value) {
    vx::Prefs& store = world.service<vx::PrefsService>().store();
    store.setInt(keys::pref::JoyLeft, value);
    store.save();
}
}  // namespace

// Any stored value other than 0 counts as right, and an absent key reads as 0, so left is the
// default. Each image is checked separately and may be missing.
void OptionManager::showSide() {
    isJoyRight = world().service<vx::PrefsService>().store().getInt(keys::pref::JoyLeft) != 0;
    if (vx::Image* l = btnLeft.get()) l->color = isJoyRight ? colorOther : colorChosen;
    if (vx::Image* r = btnRight.get()) r->color = isJoyRight ? colorChosen : colorOther;
}

void OptionManager::onEnable() { showSide(); }

void OptionManager::onStart() { showSide(); }

void OptionManager::clickActiveLeft() {
    storeSide(world(), 0);
    showSide();
}

void OptionManager::clickActiveRight() {
    storeSide(world(), 1);
    showSide();
}

VX_COMPONENT(OptionManager) {
    t.field("btnLeft", &OptionManager::btnLeft);
    t.field("btnRight", &OptionManager::btnRight);
    t.field("colorChosen", &OptionManager::colorChosen);
    t.field("colorOther", &OptionManager::colorOther);
}
VX_UI_METHOD(OptionManager, clickActiveLeft);
VX_UI_METHOD(OptionManager, clickActiveRight);
VX_UI_METHOD(OptionManager, clickOpJoy);
VX_UI_METHOD(OptionManager, clickBack);
