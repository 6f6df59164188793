// Leaving a match: restart, the level list, the menu, and the next level
// or the next mode's first level.
#include <string>

#include "match/Congratulation.h"
#include "match/FadeScript.h"
#include "match/GUIManager.h"
#include "match/GUIManager_Shared.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/MODEINFO.h"
#include "state/RAMMode.h"
#include "state/ScreenState.h"
#include "state/StoredValues.h"
#include "state/keys.h"

using gui_manager::levelNumber;
using gui_manager::prefs;
using gui_manager::stopMusic;

namespace {

// The story numbers with a fixed next step: back to the title, or on to
// the gravity mode whatever the catalogue says.
constexpr int kStoryToTitle = 10;
constexpr int kStoryToGravity = 7;

}  // namespace

// --- Navigation -------------------------------------------------------------

void GUIManager::click_Restart() {
    // By build index; a scene outside the build list (a test's) by its name.
    const int index = world().activeSceneIndex();
    if (index >= 0) world().loadScene(index);
    else world().loadScene(world().activeSceneName());
    // RAMMode carries this flag rather than the component, so it is still there for the scene that
    // loads next.
    RAMMode::of(world()).replayLevel = true;
}

// The fade and the wait in delayLoad_ToLevel both last 0.5 s. The screen state drops to none at
// once, before that wait, not when the scene changes.
void GUIManager::click_ToLevels() {
    stopMusic(world());
    if (FadeScript* f = fadeScript.get()) f->loadOut(0.5f);
    startTask(delayLoad_ToLevel());
    screen::state(world()) = GameState::none;
}

vx::Task GUIManager::delayLoad_ToLevel() {
    co_await vx::waitRealSeconds(0.5);
    vx::World& w = world();
    vx::Prefs& store = prefs(w);
    const RAMMode& mode = RAMMode::of(w);
    // After a win the following level opens here as well, since this way out skips delayLoadNext.
    // With nameLevel "4" the key is that of level 5. Only a Locked entry is written, so stars
    // already earned there survive. At the end of a mode the next level belongs to another mode,
    // so nothing is opened.
    if (BadLogic::of(w).win && !endMode) {
        const std::string next = keys::pref::level(mode.nameMode, levelNumber(mode.nameLevel) + 1);
        if (stored::levelState(w, next) == keys::levelstate::Locked)
            store.setInt(next, keys::levelstate::Unlocked);
    }
    // ToMainMenu loads the same scene 0; this stored flag is what tells the two exits apart, so it
    // must be written before the load.
    store.setInt(keys::pref::ToLevel, 1);
    store.save();
    w.loadScene(0);
}

void GUIManager::ToMainMenu() {
    stopMusic(world());
    if (FadeScript* f = fadeScript.get()) f->loadOut(0.15f);
    startTask(delay_loadTomenu());
}

// Real seconds pass even at time scale 0, so leaving works from a frozen match. The 0.25 s outlast
// the 0.15 s fade.
vx::Task GUIManager::delay_loadTomenu() {
    co_await vx::waitRealSeconds(0.25);
    world().loadScene(0);
}

void GUIManager::click_NextLevel() {
    if (FadeScript* f = fadeScript.get()) f->loadOut(0.25f);
    startTask(delayLoadNext());
}

vx::Task GUIManager::delayLoadNext() {
    co_await vx::waitRealSeconds(0.5);
    vx::World& w = world();
    RAMMode& mode = RAMMode::of(w);
    if (endMode) {
        Congratulation* congrats = Congratulation::me(w);
        // Without a Congratulation the story is 0, which matches neither fixed step, so the mode
        // follows keyModeNext.
        const int story = congrats ? congrats->story : 0;
        if (story == kStoryToTitle) {
            w.loadScene(keys::scene::Menu);
        } else {
            if (story == kStoryToGravity) {
                mode.nameMode = keys::mode::Gravity;
                mode.maxlevel = keys::mode::GravityLevels;
                mode.keyModeNext = keys::mode::Cowboy;
                mode.nameUI = keys::mode::GravityTitle;
            } else {
                // The lookup is copied before keyModeNext is overwritten below; the old key is
                // needed to find the new mode.
                const MODEINFO next = RAMMode::_MODEINFO(w, mode.keyModeNext);
                mode.nameMode = next.keyMode;
                mode.maxlevel = next.maxLevel;
                mode.keyModeNext = next.keyNext;
                mode.nameUI = next.nameUI;
            }
            w.loadScene(keys::scene::level(mode.nameMode, 1));
            mode.nameLevel = "1";
        }
        mode.replay = false;
        co_return;
    }
    // "4" gives 5; text that is no number counts as 0 and leads to level 1.
    const int n = levelNumber(mode.nameLevel) + 1;
    w.loadScene(keys::scene::level(mode.nameMode, n));
    mode.nameLevel = std::to_string(n);
    vx::Prefs& store = prefs(w);
    const std::string key = keys::pref::level(mode.nameMode, n);
    const int state = stored::levelState(w, key);
    if (state == keys::levelstate::Locked) {
        store.setInt(key, keys::levelstate::Unlocked);
        mode.replay = false;
    } else {
        // A state other than Locked or Unlocked is a star count, so the level was won before: a
        // state of 2 makes this a replay, which MissionManager pays coins for.
        mode.replay = state != keys::levelstate::Unlocked;
    }
}

