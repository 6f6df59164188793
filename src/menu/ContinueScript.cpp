/*
 * Reads the last started mode and level from the preferences and decides at start whether they can
 * be continued. The result, continueLevel, picks between the two looks of the panel and later
 * gates the click. An accepted click goes to StartManager, which hides the panels, fades and
 * loads; no mode or level is passed along with it.
 */
#include "menu/ContinueScript.h"

#include "menu/StartManager.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"

void ContinueScript::onStart() {
    vx::World& w = world();
    setInstance(w, this);
    vx::Prefs& store = w.service<vx::PrefsService>().store();
    modeName = store.getString(keys::pref::ModeContinue);
    levelName = store.getInt(keys::pref::LevelContinue);
    // A saved level whose scene is not in the build list (an arena, which
    // saves its own name as a mode) is nothing to continue either.
    continueLevel = !modeName.empty() && w.buildIndexOf(keys::scene::level(modeName, levelName)) >= 0;
    if (!continueLevel) {
        if (vx::Text* label = txtInfo.get()) label->text = "< Unavailable >";
        vx::GameObject* c = cont.get();
        if (c) c->setActive(false);
        // Both objects are needed for the midpoint: with the neighbour at x = 0 and the button at
        // x = 200, the neighbour moves to x = 100.
        if (vx::GameObject* n = t.get(); n && c) {
            const vx::Vec3 a = n->transform().position();
            const vx::Vec3 b = c->transform().position();
            n->transform().setPosition((a + b) * 0.5f);
        }
        return;
    }
    std::string title;
    // Without a SelectModeManager the title stays empty and the label holds only the line break
    // and the number.
    if (SelectModeManager* modes = SelectModeManager::Instance(w)) title = modes->GetInfoMode(modeName).nameUI;
    if (vx::Text* label = txtInfo.get()) label->text = title + "\n" + std::to_string(levelName);
}

void ContinueScript::OnClickContinue() {
    if (!continueLevel) return;
    StartManager* menu = StartManager::Instance(world());
    if (!menu) return;
    menu->offAll();
    menu->fade_LoadOut(0.5f);
    menu->loadlevelDelay();
}

VX_COMPONENT(ContinueScript) {
    t.field("txtInfo", &ContinueScript::txtInfo);
    t.field("cont", &ContinueScript::cont);
    t.field("t", &ContinueScript::t);
}
VX_UI_METHOD(ContinueScript, OnClickContinue);
