/*
 * Sets up a match scene in a frozen state, starts the match and routes the back key while it runs.
 * onCreate and onEnable prepare the screen state and the panels; onStart then picks the way in by
 * mode and leaves both the time scale at 0 and BadLogic.pause set. SkipMission begins the opening,
 * by a timed task or by a button, and offReady lifts both holds at its end. From then on onUpdate
 * turns a back press into the action that fits the current screen state.
 */
#include "match/GUIManager.h"

#include <string>

#include "fx/SlowMotionScript.h"
#include "match/Congratulation.h"
#include "match/EndGameScript.h"
#include "match/FadeScript.h"
#include "match/GUIManager_Shared.h"
#include "match/GUIScreenSpace.h"
#include "match/MusicManager.h"
#include "match/PauseGameScript.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/RAMMode.h"
#include "state/ScreenState.h"
#include "state/keys.h"

using gui_manager::levelNumber;
using gui_manager::prefs;
using gui_manager::setActive;

namespace {

constexpr std::string_view kJoyLeft = "JOY_LEFT";
constexpr std::string_view kNeverShowAgain = "NEVERSHOWAGAIN";
constexpr std::string_view kTutorial = "canvasTutorial";

// Kept as world state, so the flag belongs to the world and not to a controller. The type is local
// to this file, which makes congratulation() the way to read or change it; it returns a reference
// for that.
struct Congratulating {
    bool value = false;
};

}  // namespace

bool& GUIManager::congratulation(vx::World& world) { return world.state<Congratulating>().value; }

// --- Set-up -----------------------------------------------------------------

void GUIManager::onCreate() {
    screen::state(world()) = GameState::game_board;
    if (!fadeScript) fadeScript = vx::Ref<FadeScript>(gameObject().getComponentInChildren<FadeScript>(true));
    claimInstance(world(), this);
    // The first child stands on its own in the scene (where it is now).
    if (!gameObject().children().empty()) {
        // moveToCamera later shifts this controller to the camera; a detached child does not move
        // along with it.
        vx::GameObject* first = gameObject().children().front();
        first->transform().setParent(nullptr, true);
    }
}

void GUIManager::onEnable() {
    // Each panel runs its own set-up once, then hides itself.
    if (EndGameScript* e = endGameScript.get()) e->gameObject().setActive(true);
    if (PauseGameScript* p = pauseGameScript.get()) p->gameObject().setActive(true);
    // Switched on whatever the mode. onStart hides it again where the match starts by itself, and
    // createTutorial hides it under the tutorial.
    setActive(MissionPanel, true);
}

void GUIManager::onStart() {
    vx::World& w = world();
    vx::Prefs& store = prefs(w);
    if (btnJoyLeft) {
        joystickIsLeft = store.getInt(kJoyLeft, 0) != 0;
        setInfoJoy();
    }
    BadLogic& logic = BadLogic::of(w);
    logic.win = false;
    logic.lose = false;
    logic.boosterStengh = false;
    // moveToCamera relies on this handle and does nothing while it is empty.
    if (vx::Camera* c = vx::Camera::main(w)) cam = vx::Ref<vx::GameObject>(&c->gameObject());
    logic.pause = true;
    startTask(delayFix());

    const SceneFlags& f = flags(w);
    RAMMode& mode = RAMMode::of(w);
    if (f.EndlessMode) {
        setActive(MissionPanel, false);
        startTask(delay_ReplayLevel());
    } else if (mode.replayLevel) {
        setActive(MissionPanel, false);
        startTask(delay_ReplayLevel());
        // Cleared as soon as it is used, so the next ordinary entry to a story level shows the
        // mission panel again.
        mode.replayLevel = false;
    } else if (!f.TwoPlayerSolo) {
        const int never = store.getInt(kNeverShowAgain, 0);
        // True means the tutorial is shown, the reverse of the stored number. A key that was never
        // stored reads as 0 and so shows it too.
        NeverShowAgain = never == 0;
        if (never == 0) createTutorial();
    }
    if (f.TwoPlayerSolo) {
        setActive(MissionPanel, false);
        startTask(delay_ReplayLevel());
    }

    endMode = false;
    // Written in every mode, from whatever mode and level RAMMode holds at this moment.
    store.setString(keys::pref::ModeContinue, mode.nameMode);
    store.setInt(keys::pref::LevelContinue, levelNumber(mode.nameLevel));
    store.save();
    // Compared as text: with maxlevel 15 the level "15" matches, but "015" would not. storeWin
    // reads the result to choose between opening the next level and finishing the mode.
    endMode = mode.nameLevel == std::to_string(mode.maxlevel);

    if (f.EndlessMode) {
        if (vx::Button* b = btnZeltoAds.get()) {
            // The listener keeps a handle and looks the controller up at each click, so it does
            // not hold a raw pointer that could outlive the controller.
            vx::Ref<GUIManager> self(this);
            b->onClick.addListener([self] {
                if (GUIManager* g = self.get()) g->revivePlayer();
            });
        }
    }
    w.time().setTimeScale(0);
}

// Runs beside delay_ReplayLevel, both counted from onStart: the fade begins at about 0.25 s and
// ends at about 0.75 s, while a match that starts by itself calls SkipMission at about 0.5 s,
// halfway through the fade.
vx::Task GUIManager::delayFix() {
    co_await vx::waitRealSeconds(0.25);
    if (FadeScript* f = fadeScript.get()) f->loadIn(0.5f);
    world().time().setTimeScale(0);
}

vx::Task GUIManager::delay_ReplayLevel() {
    co_await vx::waitRealSeconds(0.5);
    SkipMission();
}

void GUIManager::createTutorial() {
    vx::instantiateResource(world(), kTutorial);
    setActive(MissionPanel, false);
}

void GUIManager::setInfoJoy() {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world())) hud->changeToLeft(!joystickIsLeft);
    // "JOY_LEFT" = 0 puts the joystick on the left (joystickIsLeft is the stored flag).
    const bool onRight = joystickIsLeft;
    if (vx::GameObject* b = btnJoyLeft.get())
        if (auto* image = b->getComponent<vx::Image>()) image->color = onRight ? colorOther : colorChosen;
    if (vx::GameObject* b = btnJoyRight.get())
        if (auto* image = b->getComponent<vx::Image>()) image->color = onRight ? colorChosen : colorOther;
}

// Storing 1 makes joystickIsLeft true, so setInfoJoy calls changeToLeft(false) and gives
// btnJoyRight the chosen colour. The early return spares a save and a repaint when the side is
// already set.
void GUIManager::changeJoyToLeft() {
    if (joystickIsLeft) return;
    joystickIsLeft = true;
    prefs(world()).setInt(kJoyLeft, 1);
    prefs(world()).save();
    setInfoJoy();
}

void GUIManager::changeJoyToRight() {
    if (!joystickIsLeft) return;
    joystickIsLeft = false;
    prefs(world()).setInt(kJoyLeft, 0);
    prefs(world()).save();
    setInfoJoy();
}

// --- Match start ------------------------------------------------------------

void GUIManager::SkipMission() {
    if (SlowMotionScript* s = SlowMotionScript::Instance(world())) s->startCamZoom();
    if (MusicManager* m = MusicManager::Instance(world())) m->PlayClip();
    // The state is game_play before offReady unfreezes the game, so a back press during the
    // countdown already pauses.
    screen::state(world()) = GameState::game_play;
}

float GUIManager::normalTimeScale() {
    SlowMotionScript* s = SlowMotionScript::Instance(world());
    return s ? s->timeScale : 1.0f;
}

// Undoes the two holds that onStart placed. Both have to go: the time scale moves the clock, while
// BadLogic.pause is a separate flag.
void GUIManager::offReady() {
    world().time().setTimeScale(normalTimeScale());
    BadLogic::of(world()).pause = false;
}

// --- Back key ---------------------------------------------------------------

void GUIManager::onUpdate() {
    vx::World& w = world();
    const GameState state = screen::state(w);
    const bool mine = congratulation(w) || state == GameState::game_play || state == GameState::game_paused ||
                      state == GameState::game_board || state == GameState::game_over ||
                      state == GameState::game_completed;
    // The key is asked for only in a state this controller owns; in other states the press is not
    // taken here.
    if (!mine || !screen::takeBackKey(w)) return;
    // Tested before the screen state: in game_completed the same press would otherwise leave for
    // the level list.
    if (congratulation(w)) {
        if (Congratulation* c = Congratulation::me(w)) c->Go();
        return;
    }
    switch (state) {
    case GameState::game_play: click_Pause(); break;
    case GameState::game_paused: click_UnPause(); break;
    case GameState::game_board:
    case GameState::game_over:
    case GameState::game_completed: click_ToLevels(); break;
    default: break;
    }
}

VX_COMPONENT(GUIManager) {
    t.field("endGameScript", &GUIManager::endGameScript);
    t.field("pauseGameScript", &GUIManager::pauseGameScript);
    t.field("MissionPanel", &GUIManager::MissionPanel);
    t.field("fadeScript", &GUIManager::fadeScript);
    t.field("btnZeltoAds", &GUIManager::btnZeltoAds);
    t.field("btnJoyLeft", &GUIManager::btnJoyLeft);
    t.field("btnJoyRight", &GUIManager::btnJoyRight);
    t.field("colorChosen", &GUIManager::colorChosen);
    t.field("colorOther", &GUIManager::colorOther);
    // These three go through accessors because the values are the scene flags read by
    // flags(world), not fields of this class.
    t.property("modeBoxer", &GUIManager::getModeBoxer, &GUIManager::setModeBoxer);
    t.property("EndlessMode", &GUIManager::getEndlessMode, &GUIManager::setEndlessMode);
    t.property("TwoPlayerSolo", &GUIManager::getTwoPlayerSolo, &GUIManager::setTwoPlayerSolo);
}
// SkipMission and revivePlayer also have callers in code, delay_ReplayLevel and the btnZeltoAds
// listener, so a change to either must suit both routes.
VX_UI_METHOD(GUIManager, SkipMission);
VX_UI_METHOD(GUIManager, click_Pause);
VX_UI_METHOD(GUIManager, click_UnPause);
VX_UI_METHOD(GUIManager, click_Restart);
VX_UI_METHOD(GUIManager, click_NextLevel);
VX_UI_METHOD(GUIManager, click_ToLevels);
VX_UI_METHOD(GUIManager, ToMainMenu);
VX_UI_METHOD(GUIManager, revivePlayer);
VX_UI_METHOD(GUIManager, showZeltoAds);
VX_UI_METHOD(GUIManager, changeJoyToLeft);
VX_UI_METHOD(GUIManager, changeJoyToRight);
