#include "match/GUIManager.h"

#include <charconv>
#include <string>

#include "fighter/PlayerMovement.h"
#include "fx/SlowMotionScript.h"
#include "match/Congratulation.h"
#include "match/EndGameScript.h"
#include "match/EnemiesManager.h"
#include "match/FadeScript.h"
#include "match/GUIScreenSpace.h"
#include "match/MissionManager.h"
#include "match/MusicManager.h"
#include "match/PauseGameScript.h"
#include "match/SoloModeManager.h"
#include "menu/StartManager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/ShowCoins.h"
#include "state/keys.h"

namespace {

constexpr std::string_view kJoyLeft = "JOY_LEFT";
constexpr std::string_view kNeverShowAgain = "NEVERSHOWAGAIN";
constexpr std::string_view kTutorial = "canvasTutorial";
// Coins paid for completing a mode (its last level won).
constexpr int kModeReward = 50;
// The story numbers with a fixed next step: back to the title, or on to
// the gravity mode whatever the catalogue says.
constexpr int kStoryToTitle = 10;
constexpr int kStoryToGravity = 7;

struct Congratulating {
    bool value = false;
};

// A level number as RAMMode holds it ("12"); 0 when the text is no number.
int levelNumber(const std::string& text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

void setActive(const vx::Ref<vx::GameObject>& ref, bool active) {
    if (vx::GameObject* o = ref.get()) o->setActive(active);
}

vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }

void stopMusic(vx::World& world) {
    if (MusicManager* m = MusicManager::Instance(world)) m->stopMusic();
}

}  // namespace

GUIManager::SceneFlags& GUIManager::flags(vx::World& world) { return world.state<SceneFlags>(); }

bool& GUIManager::congratulation(vx::World& world) { return world.state<Congratulating>().value; }

void GUIManager::onAttach() {
    // A new controller is read from a scene: the flags start from false and
    // take the scene's values as its fields are read.
    flags(world()) = {};
}

GUIManager* GUIManager::inScene(vx::World& world) {
    if (GUIManager* g = Instance(world); g && !g->isDestroying()) return g;
    // During a scene load the fighters are set up object by object, possibly
    // before the controller's own object: look among every component whose
    // object is active (itself and all its ancestors).
    for (vx::Component* c : world.allComponents()) {
        auto* g = dynamic_cast<GUIManager*>(c);
        if (!g || g->isDestroying()) continue;
        bool active = true;
        for (const vx::GameObject* o = &g->gameObject(); o && active; o = o->parentObject())
            active = o->activeSelf() && !o->isDestroying();
        if (active) return g;
    }
    return nullptr;
}

// --- Set-up -----------------------------------------------------------------

void GUIManager::onCreate() {
    StartManager::gameState(world()) = GameState::game_board;
    if (!fadeScript) fadeScript = vx::Ref<FadeScript>(gameObject().getComponentInChildren<FadeScript>(true));
    claimInstance(world(), this);
    // The first child stands on its own in the scene (where it is now).
    if (!gameObject().children().empty()) {
        vx::GameObject* first = gameObject().children().front();
        first->transform().setParent(nullptr, true);
    }
}

void GUIManager::onEnable() {
    // Each panel runs its own set-up once, then hides itself.
    if (EndGameScript* e = endGameScript.get()) e->gameObject().setActive(true);
    if (PauseGameScript* p = pauseGameScript.get()) p->gameObject().setActive(true);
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
        mode.replayLevel = false;
    } else if (!f.TwoPlayerSolo) {
        const int never = store.getInt(kNeverShowAgain, 0);
        NeverShowAgain = never == 0;
        if (never == 0) createTutorial();
    }
    if (f.TwoPlayerSolo) {
        setActive(MissionPanel, false);
        startTask(delay_ReplayLevel());
    }

    endMode = false;
    store.setString(keys::pref::ModeContinue, mode.nameMode);
    store.setInt(keys::pref::LevelContinue, levelNumber(mode.nameLevel));
    store.save();
    endMode = mode.nameLevel == std::to_string(mode.maxlevel);

    if (f.EndlessMode) {
        if (vx::Button* b = btnZeltoAds.get()) {
            vx::Ref<GUIManager> self(this);
            b->onClick.addListener([self] {
                if (GUIManager* g = self.get()) g->revivePlayer();
            });
        }
    }
    w.time().setTimeScale(0);
}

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
}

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
    StartManager::gameState(world()) = GameState::game_play;
}

float GUIManager::normalTimeScale() {
    SlowMotionScript* s = SlowMotionScript::Instance(world());
    return s ? s->timeScale : 1.0f;
}

void GUIManager::offReady() {
    world().time().setTimeScale(normalTimeScale());
    BadLogic::of(world()).pause = false;
}

// --- The end of the match ---------------------------------------------------

void GUIManager::moveToCamera() {
    vx::GameObject* c = cam.get();
    if (!c) return;
    const vx::Vec3 at = c->transform().position();
    vx::Vec3 p = transform().position();
    transform().setPosition({at.x, at.y, p.z});
}

void GUIManager::showPlayGroup(bool show) {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world())) {
        setActive(hud->GUIPlay, show);
        setActive(hud->btnPause, show);
    }
}

void GUIManager::OnCompleted() {
    vx::World& w = world();
    StartManager::gameState(w) = GameState::game_completed;
    stopMusic(w);
    BadLogic::of(w).pause = true;
    moveToCamera();
    RAMMode& mode = RAMMode::of(w);
    if (flags(w).TwoPlayerSolo) {
        if (SoloModeManager* s = SoloModeManager::Instance(w)) s->_OnEndGame("2");
    } else {
        if (EndGameScript* e = endGameScript.get()) {
            e->gameObject().setActive(true);
            e->onWin();
        }
        if (MissionManager* m = MissionManager::Instance(w)) m->_setAllMisssion(true, mode.nameMode, mode.nameLevel);
        if (endMode) {
            vx::Prefs& store = prefs(w);
            store.setInt(keys::pref::level(mode.keyModeNext, 1), keys::levelstate::Unlocked);
            store.setInt(keys::pref::unlocked(mode.keyModeNext), 1);
            store.save();
            CurrencyManager::AddCoins(w, kModeReward);
            if (ShowCoins* pop = ShowCoins::me(w)) pop->SetTextCoin("+" + std::to_string(kModeReward), true);
        }
    }
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) s->SetCamNormal();
    w.time().setTimeScale(0);
}

void GUIManager::OnLose() {
    vx::World& w = world();
    StartManager::gameState(w) = GameState::game_over;
    stopMusic(w);
    BadLogic::of(w).pause = true;
    moveToCamera();
    RAMMode& mode = RAMMode::of(w);
    if (flags(w).TwoPlayerSolo) {
        if (SoloModeManager* s = SoloModeManager::Instance(w)) s->_OnEndGame("1");
    } else {
        if (EndGameScript* e = endGameScript.get()) {
            e->gameObject().setActive(true);
            e->_onLose(false);
        }
        if (!mode.replay)
            if (MissionManager* m = MissionManager::Instance(w)) m->_setAllMisssion(false, mode.nameMode, mode.nameLevel);
    }
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) s->SetCamNormal();
    w.time().setTimeScale(0);
}

// --- Pause ------------------------------------------------------------------

void GUIManager::click_Pause() {
    vx::World& w = world();
    StartManager::gameState(w) = GameState::game_paused;
    if (EnemiesManager* r = EnemiesManager::Instance(w)) r->findeEnemies();
    if (MusicManager* m = MusicManager::Instance(w)) m->pauseMusicBG();
    BadLogic::of(w).pause = true;
    moveToCamera();
    showPlayGroup(false);
    if (flags(w).TwoPlayerSolo) {
        if (SoloModeManager* s = SoloModeManager::Instance(w)) s->clickPause();
    } else if (PauseGameScript* p = pauseGameScript.get()) {
        p->gameObject().setActive(true);
    }
    w.time().setTimeScale(0);
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) s->SetCamNormal();
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(w)) hud->countdownHeld = true;
}

void GUIManager::click_UnPause() {
    vx::World& w = world();
    StartManager::gameState(w) = GameState::game_play;
    if (MusicManager* m = MusicManager::Instance(w)) m->resumeMusicBG();
    // Resumed during the ready countdown: the countdown goes on and the match
    // stays frozen until it ends (offReady).
    GUIScreenSpace* hud = GUIScreenSpace::Instance(w);
    if (hud) hud->countdownHeld = false;
    if (!hud || !hud->countingDown) {
        BadLogic::of(w).pause = false;
        w.time().setTimeScale(normalTimeScale());
    }
    if (!flags(w).TwoPlayerSolo) {
        if (PauseGameScript* p = pauseGameScript.get()) p->gameObject().setActive(false);
    } else if (SoloModeManager* s = SoloModeManager::Instance(w)) {
        // Whichever way the versus match resumes (its resume button or the
        // back key), its pause panel goes and the second player's controls
        // come back.
        s->onResumed();
    }
    showPlayGroup(true);
    // The pause button comes with the countdown's end, as at the start.
    if (hud && hud->countingDown) setActive(hud->btnPause, false);
}

// --- Revive -----------------------------------------------------------------

void GUIManager::revivePlayer() {
    vx::World& w = world();
    PlayerMovement* player = PlayerMovement::Instance(w);
    // One revive at a time: a second request while the first runs would
    // record the revive's own temporary settings as the fighter's.
    if (player && player->reviveRunning()) return;
    if (EndGameScript* e = endGameScript.get()) e->gameObject().setActive(false);
    BadLogic& logic = BadLogic::of(w);
    logic.lose = false;
    logic.pause = false;
    if (MusicManager* m = MusicManager::Instance(w)) m->playClipBG();
    w.time().setTimeScale(normalTimeScale());
    if (player) player->revivePlayer();
}

void GUIManager::showZeltoAds() { revivePlayer(); }

// --- Navigation -------------------------------------------------------------

void GUIManager::click_Restart() {
    // By build index; a scene outside the build list (a test's) by its name.
    const int index = world().activeSceneIndex();
    if (index >= 0) world().loadScene(index);
    else world().loadScene(world().activeSceneName());
    RAMMode::of(world()).replayLevel = true;
}

void GUIManager::click_ToLevels() {
    stopMusic(world());
    if (FadeScript* f = fadeScript.get()) f->loadOut(0.5f);
    startTask(delayLoad_ToLevel());
    StartManager::gameState(world()) = GameState::none;
}

vx::Task GUIManager::delayLoad_ToLevel() {
    co_await vx::waitRealSeconds(0.5);
    vx::World& w = world();
    vx::Prefs& store = prefs(w);
    const RAMMode& mode = RAMMode::of(w);
    if (BadLogic::of(w).win && !endMode) {
        const std::string next = keys::pref::level(mode.nameMode, levelNumber(mode.nameLevel) + 1);
        if (store.getInt(next, keys::levelstate::Locked) == keys::levelstate::Locked)
            store.setInt(next, keys::levelstate::Unlocked);
    }
    store.setInt(keys::pref::ToLevel, 1);
    store.save();
    w.loadScene(0);
}

void GUIManager::ToMainMenu() {
    stopMusic(world());
    if (FadeScript* f = fadeScript.get()) f->loadOut(0.15f);
    startTask(delay_loadTomenu());
}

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
    const int n = levelNumber(mode.nameLevel) + 1;
    w.loadScene(keys::scene::level(mode.nameMode, n));
    mode.nameLevel = std::to_string(n);
    vx::Prefs& store = prefs(w);
    const std::string key = keys::pref::level(mode.nameMode, n);
    const int state = store.getInt(key, keys::levelstate::Locked);
    if (state == keys::levelstate::Locked) {
        store.setInt(key, keys::levelstate::Unlocked);
        mode.replay = false;
    } else {
        mode.replay = state != keys::levelstate::Unlocked;
    }
}

// --- Back key ---------------------------------------------------------------

void GUIManager::onUpdate() {
    vx::World& w = world();
    const GameState state = StartManager::gameState(w);
    const bool mine = congratulation(w) || state == GameState::game_play || state == GameState::game_paused ||
                      state == GameState::game_board || state == GameState::game_over ||
                      state == GameState::game_completed;
    if (!mine || !StartManager::takeBackKey(w)) return;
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
    t.property("modeBoxer", &GUIManager::getModeBoxer, &GUIManager::setModeBoxer);
    t.property("EndlessMode", &GUIManager::getEndlessMode, &GUIManager::setEndlessMode);
    t.property("TwoPlayerSolo", &GUIManager::getTwoPlayerSolo, &GUIManager::setTwoPlayerSolo);
}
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
