/*
 * Drives the tutorial panel: it switches the joystick tip, records on which side the player wants
 * the joystick, and gives way to the mission panel when it closes. Both side buttons and the start
 * go through saveDateJoyLeft, which keeps the store, the button colours and the in-match GUI in
 * step. The key hint is handled apart from this, in onUpdate.
 */
#include "menu/TutorialManager.h"

#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "state/keys.h"

namespace {

vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }
}  // namespace

void TutorialManager::onStart() {
    // The stored number runs against the name: 0 is left and 1 is right. With nothing stored the
    // default 0 gives left.
    isJoyLeft = prefs(world()).getInt(keys::pref::JoyLeft, 0) == 0;
    TipJoystick();
    // Saving the value just read looks idle, but the same call colours the two buttons and informs
    // the GUI.
    saveDateJoyLeft(isJoyLeft);
}

void TutorialManager::TipJoystick() {
    // The flag changes even when joystickTip is not set, so dragging() goes on alternating between
    // the two states.
    inTipJoy = true;
    if (vx::GameObject* t = joystickTip.get()) t->setActive(true);
}

void TutorialManager::TipControl() {
    inTipJoy = false;
    if (vx::GameObject* t = joystickTip.get()) t->setActive(false);
}

// Each call flips the tip: shown becomes hidden, hidden becomes shown.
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
    // Must stay the inverse of the test in onStart: true is stored as 0 and read back as true.
    prefs(world()).setInt(keys::pref::JoyLeft, state ? 0 : 1);
    prefs(world()).save();
    if (vx::Image* l = btnLeft.get()) l->color = state ? colorChosen : colorOther;
    if (vx::Image* r = btnRight.get()) r->color = state ? colorOther : colorChosen;
    SendInfoToGUI();
}

void TutorialManager::onUpdate() {
    if (vx::GameObject* k = keysTip.get()) {
        const bool show = !world().service<vx::Input>().touchScreen();
        // Checked every frame, so the hint follows a change in touchScreen(), but setActive is
        // called only when the state differs.
        if (k->activeSelf() != show) k->setActive(show);
    }
}

void TutorialManager::SendInfoToGUI() {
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
    // Done and this button close alike; only this one leaves a mark in the store, flushed before
    // the panel goes.
    prefs(world()).setInt(keys::pref::NeverShowAgain, 1);
    prefs(world()).save();
    close();
}

VX_COMPONENT(TutorialManager) {
    t.field("joystickTip", &TutorialManager::joystickTip);
    t.field("keysTip", &TutorialManager::keysTip);
    t.field("btnLeft", &TutorialManager::btnLeft);
    t.field("btnRight", &TutorialManager::btnRight);
    t.field("colorChosen", &TutorialManager::colorChosen);
    t.field("colorOther", &TutorialManager::colorOther);
}
VX_UI_METHOD(TutorialManager, TipJoystick);
VX_UI_METHOD(TutorialManager, TipControl);
VX_UI_METHOD(TutorialManager, dragging);
VX_UI_METHOD(TutorialManager, setJoyLeft);
VX_UI_METHOD(TutorialManager, setJoyRight);
VX_UI_METHOD(TutorialManager, clickDone);
VX_UI_METHOD(TutorialManager, NeverShowAgain);
