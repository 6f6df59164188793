// The end of the match (win, lose), pause and resume, and the revive.
#include <string>

#include "fighter/PlayerMovement.h"
#include "fx/SlowMotionScript.h"
#include "match/EndGameScript.h"
#include "match/EnemiesManager.h"
#include "match/GUIManager.h"
#include "match/GUIManager_Shared.h"
#include "match/GUIScreenSpace.h"
#include "match/MissionManager.h"
#include "match/MusicManager.h"
#include "match/PauseGameScript.h"
#include "match/SoloModeManager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/ScreenState.h"
#include "state/ShowCoins.h"
#include "state/StoredValues.h"
#include "state/keys.h"

using gui_manager::prefs;
using gui_manager::setActive;
using gui_manager::stopMusic;

namespace {

// Coins paid for completing a mode (its last level won).
constexpr int kModeReward = 50;

}  // namespace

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
    screen::state(w) = GameState::game_completed;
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
        storeWin(w);
    }
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) s->SetCamNormal();
    w.time().setTimeScale(0);
}

void GUIManager::storeWin(vx::World& w) {
    // Only a story mode has progress to store: an arena (a mode of its own
    // name outside the catalogue) unlocks nothing and pays no mode bonus.
    const RAMMode& mode = RAMMode::of(w);
    if (!RAMMode::isStoryMode(w, mode.nameMode)) return;
    vx::Prefs& store = prefs(w);
    if (!endMode) {
        // The next level opens at the win, not only by the level-list or next
        // buttons: closing the game on the victory panel keeps it open.
        const std::string next = keys::pref::level(mode.nameMode, gui_manager::levelNumber(mode.nameLevel) + 1);
        // Read through the stored range: a damaged state below it counts as
        // locked (as the level list shows it), so the win opens the level.
        if (stored::levelState(w, next) == keys::levelstate::Locked) {
            store.setInt(next, keys::levelstate::Unlocked);
            store.save();
        }
        return;
    }
    // The last mode of the catalogue has no next mode to unlock.
    if (!mode.keyModeNext.empty()) {
        store.setInt(keys::pref::level(mode.keyModeNext, 1), keys::levelstate::Unlocked);
        store.setInt(keys::pref::unlocked(mode.keyModeNext), 1);
        store.save();
    }
    CurrencyManager::PayCoins(w, kModeReward);
    if (ShowCoins* pop = ShowCoins::me(w)) pop->SetTextCoin("+" + std::to_string(kModeReward), true);
}

void GUIManager::OnLose() {
    vx::World& w = world();
    screen::state(w) = GameState::game_over;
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
    screen::state(w) = GameState::game_paused;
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
    screen::state(w) = GameState::game_play;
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
    // The fight is on again: the back key pauses it (in game_over it would
    // leave the match) and the pause button that the death hid comes back.
    // The joystick returns when the fighter stands again (HealthScript).
    screen::state(w) = GameState::game_play;
    // The death's "LOSE!" title goes with the end panel.
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(w)) {
        setActive(hud->btnPause, true);
        hud->clearTextWin_Lose();
    }
    if (player) player->revivePlayer();
}

void GUIManager::showZeltoAds() { revivePlayer(); }

