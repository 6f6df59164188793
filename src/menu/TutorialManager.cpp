/*
 * Toggles the joystick hint, records which side the player wants the joystick on and passes that
 * to the in-match GUI. Each change of side goes through saveDateJoyLeft, which stores it first and
 * then updates the GUI. Both closing buttons end in close, which removes this object and brings up
 * the mission panel.
 */
#include "menu/TutorialManager.h"

#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {

vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }
}  // namespace

void TutorialManager::onStart() {
    isJoyLeft = prefs(world()).getInt(keys::pref::JoyLeft, 0) == 0;
    TipJoystick();
    saveDateJoyLeft(isJoyLeft);
}

void TutorialManager::TipJoystick() {
    // The flag is set even when joystickTip is null, so dragging keeps alternating.
    inTipJoy = true;
    if (vx::GameObject* t = joystickTip.get()) t->setActive(true);
}

void TutorialManager::TipControl() {
    inTipJoy = false;
    if (vx::GameObject* t = joystickTip.get()) t->setActive(false);
}

void TutorialManager::dragging() {
    if (inTipJoy) TipControl();
    else TipJoystick();
}

void TutorialManager::setJoyLeft() {
    isJoyLeft = true;
    saveDateJoyLeft(true);
}

void TutorialManager::setJoyRight() {
    isJoyLeft = false;
    saveDateJoyLeft(false);
}

void TutorialManager::saveDateJoyLeft(bool state) {
    // The stored value is inverted: choosing left writes 0, which onStart reads back as isJoyLeft
    // true.
    prefs(world()).setInt(keys::pref::JoyLeft, state ? 0 : 1);
    prefs(world()).save();
    SendInfoToGUI();
}

void TutorialManager::SendInfoToGUI() {
    // Without a GUIManager the side is still stored, just not applied. The flag is set before
    // setInfoJoy, which applies it.
    if (GUIManager* g = GUIManager::Instance(world())) {
        g->joystickIsLeft = !isJoyLeft;
        g->setInfoJoy();
    }
}

void TutorialManager::close() {
    world().destroy(&gameObject());
    if (GUIManager* g = GUIManager::Instance(world()))
        if (vx::GameObject* panel = g->MissionPanel.get()) panel->setActive(true);
}

void TutorialManager::clickDone() { close(); }

void TutorialManager::NeverShowAgain() {
    // Stored and flushed before close, which destroys this component's object.
    prefs(world()).setInt(keys::pref::NeverShowAgain, 1);
    prefs(world()).save();
    close();
}

VX_COMPONENT(TutorialManager) { t.field("joystickTip", &TutorialManager::joystickTip); }
VX_UI_METHOD(TutorialManager, TipJoystick);
VX_UI_METHOD(TutorialManager, TipControl);
VX_UI_METHOD(TutorialManager, dragging);
VX_UI_METHOD(TutorialManager, setJoyLeft);
VX_UI_METHOD(TutorialManager, setJoyRight);
VX_UI_METHOD(TutorialManager, clickDone);
VX_UI_METHOD(TutorialManager, NeverShowAgain);
