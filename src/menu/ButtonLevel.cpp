/*
 * Turns a stored level state into the look of a level button, and a click into a delayed scene
 * load. _LoadInfo must run before a click, because it sets the key, number and completed flag that
 * OnClickButton hands on through RAMMode. The scene is checked first, so a refused click changes
 * no match state.
 */
#include "menu/ButtonLevel.h"

#include "match/MusicManager.h"
#include "menu/MenuScreens.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"
#include "state/StoredValues.h"

void ButtonLevel::onCreate() { btnLevel = gameObject().getComponent<vx::Button>(); }

void ButtonLevel::_LoadInfo(int LEVEL, const std::string& keyT) {
    key = keyT;
    currentLevel = LEVEL;
    if (vx::Text* t = txtInfo.get()) t->text = std::to_string(LEVEL);
    // Developer mode starts the flag as true, which opens locked levels below and also makes an
    // unlocked, unwon level count as completed.
    levelCompleted = LevelMenu::is_dev_mode(world());
    const int v = stored::levelState(world(), keys::pref::level(key, LEVEL));
    if (v == keys::levelstate::Unlocked) {
        State_Stars(true);
        // Must follow State_Stars(true), which switches on every star image; this then turns them
        // off again.
        setColorStars(0);
    } else if (v == keys::levelstate::Locked) {
        State_Stars(levelCompleted);
    } else {
        levelCompleted = true;
        State_Stars(true);
        setColorStars(v);
    }
}

void ButtonLevel::State_Stars(bool state) {
    for (const vx::Ref<vx::Image>& s : sprStar)
        if (vx::Image* i = s.get()) i->setEnabled(state);
    if (vx::GameObject* p = panelBlock.get()) p->setActive(!state);
    if (vx::Button* b = btnLevel.get()) b->interactable = state;
}

void ButtonLevel::setColorStars(int index) {
    // With index 2, stars 0 and 1 are on (2 >= 1, 2 >= 2) and star 2 is off (2 < 3). A list
    // shorter or longer than three is handled by the double bound.
    for (std::size_t j = 0; j < sprStar.size() && j < 3; ++j)
        if (vx::Image* i = sprStar[j].get()) i->setEnabled(index >= static_cast<int>(j) + 1);
}

void ButtonLevel::OnClickButton() {
    vx::World& w = world();
    LevelMenu* menu = LevelMenu::Instance(w);
    const std::string scene = keys::scene::level(key, currentLevel);
    if (w.buildIndexOf(scene) < 0) {
        if (menu) menu->click_ComingSoon();
        return;
    }
    if (menu) {
        menu->offAll();
        menu->fade_LoadOut(0.5f);
    }
    if (MusicManager* music = MusicManager::Instance(w)) music->stopMusic();
    RAMMode& mode = RAMMode::of(w);
    mode.nameMode = key;
    mode.nameLevel = std::to_string(currentLevel);
    if (SelectModeManager* modes = SelectModeManager::Instance(w)) {
        mode.keyModeNext = modes->GetKeyNextMode(key);
        // The mode's title goes with it: the win title of its last level
        // names it ("<title> Completed!"), whichever way the mode was reached.
        mode.nameUI = modes->GetInfoMode(key).nameUI;
    }
    mode.replay = levelCompleted;
    BadLogic::of(w).speedVelocity = stored::gameSpeed(w);
    startTask(loadAfterFade(scene));
}

// The name is taken by value because the task resumes after OnClickButton has returned and its
// local string is gone. The wait equals the 0.5 s fade.
vx::Task ButtonLevel::loadAfterFade(std::string scene) {
    co_await vx::waitRealSeconds(0.5);
    world().loadScene(scene);
}

VX_COMPONENT(ButtonLevel) {
    t.field("sprStar", &ButtonLevel::sprStar);
    t.field("panelBlock", &ButtonLevel::panelBlock);
    t.field("txtInfo", &ButtonLevel::txtInfo);
}
VX_UI_METHOD(ButtonLevel, OnClickButton);
