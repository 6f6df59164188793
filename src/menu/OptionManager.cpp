/*
 * Stores the chosen joystick side as 0 or 1 under one preference key, saving on each click, and
 * reads it back at start.
 */
#include "menu/OptionManager.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {
void storeSide(vx::World& world, int value) {
    vx::Prefs& store = world.service<vx::PrefsService>().store();
    store.setInt(keys::pref::JoyLeft, value);
    store.save();
}
}  // namespace

void OptionManager::onStart() {
    // Any value other than 0 counts as right. The clicks do not update this field, so it keeps the
    // side found at start.
    isJoyRight = world().service<vx::PrefsService>().store().getInt(keys::pref::JoyLeft) != 0;
}

void OptionManager::clickActiveLeft() { storeSide(world(), 0); }
void OptionManager::clickActiveRight() { storeSide(world(), 1); }

VX_COMPONENT(OptionManager) {}
VX_UI_METHOD(OptionManager, clickActiveLeft);
VX_UI_METHOD(OptionManager, clickActiveRight);
VX_UI_METHOD(OptionManager, clickOpJoy);
VX_UI_METHOD(OptionManager, clickBack);
