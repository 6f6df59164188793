/*
 * Plays the menus and panels around a match by clicking buttons, and reads off how a level ended.
 * On each beginFrame the pilot works out afresh which button the screen calls for, and clicks it
 * once the same choice has stood for pressDelay. The watch is polled after frames and holds its
 * outcome once the end panel is up. Both rely on the same game state and the same test for that
 * panel, so a change to either affects pressing and reporting alike.
 */
#include "app/match_flow.h"

#include <algorithm>

#include "match/EndGameScript.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "menu/ButtonGetCoin.h"
#include "menu/ButtonLevel.h"
#include "menu/ButtonMode.h"
#include "menu/DailyManager.h"
#include "match/SoloModeManager.h"
#include "menu/StartManager.h"
#include "menu/TutorialManager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/keys.h"
#include "state/StoredValues.h"

namespace app {

namespace {

// Accepts null, so callers can pass an unset reference straight in.
bool shown(vx::Component* c) { return c && c->gameObject().activeInHierarchy() && !c->isDestroying(); }

// The live, pressable button bound to `method`, if one is on screen.
vx::Button* buttonFor(vx::World& world, const std::string& method) {
    // The first match in the world's search order wins when several buttons share a method.
    for (vx::Button* b : world.findObjectsOfType<vx::Button>()) {
        if (!shown(b) || !b->isInteractable()) continue;
        for (const vx::UiBinding& binding : b->onClick.bindings)
            if (binding.method == method) return b;
    }
    return nullptr;
}

// The end panel of the match is up: the story one, or the versus one.
bool endPanelUp(vx::World& world) {
    GUIManager* gui = GUIManager::Instance(world);
    if (!gui) return false;
    if (GUIManager::flags(world).TwoPlayerSolo) {
        SoloModeManager* solo = SoloModeManager::Instance(world);
        vx::GameObject* panel = solo ? solo->SoloModeEndgame.get() : nullptr;
        return panel && panel->activeInHierarchy();
    }
    return shown(gui->endGameScript.get());
}

}  // namespace

FlowPilot::FlowPilot(vx::World& world) : Service(world) {}

// The tests run from what lies on top to what lies beneath, so their order matters. The result may
// carry a name with a null button, when the method is known but nothing pressable is bound to it;
// beginFrame treats that as nothing to press.
FlowPilot::Choice FlowPilot::choose() {
    vx::World& w = world();
    auto bound = [&](const char* method) { return Choice{method, buttonFor(w, method)}; };
    for (TutorialManager* t : w.findObjectsOfType<TutorialManager>())
        if (shown(t)) return bound("TutorialManager.NeverShowAgain");
    if (GUIManager::congratulation(w)) return bound("Congratulation.Go");
    if (GUIManager::Instance(w)) {
        const GameState state = StartManager::gameState(w);
        if (state == GameState::game_board) return bound("PanelMission.clickStart");
        // The state can change before the panel appears, so both are required before an end button
        // is sought.
        if ((state == GameState::game_completed || state == GameState::game_over) && endPanelUp(w)) {
            if (GUIManager::flags(w).TwoPlayerSolo) return bound("SoloModeManager.click_Retry");
            const bool won = state == GameState::game_completed;
            // A mode's last level hands its end buttons to the congratulation screen.
            const char* own = won ? "GUIManager.click_NextLevel" : "GUIManager.click_Restart";
            const char* last = won ? "Congratulation.Next" : "Congratulation.Retry";
            return buttonFor(w, own) ? bound(own) : bound(last);
        }
        // While the fight runs there is nothing to press, and the empty choice also clears the
        // pilot's wait.
        return {};
    }
    StartManager* menu = StartManager::Instance(w);
    if (!shown(menu)) return {};
    switch (StartManager::gameState(w)) {
    case GameState::daily_reward:
        if (DailyManager* daily = DailyManager::Instance(w))
            for (const vx::Ref<ButtonGetCoin>& r : daily->btnGetCoin) {
                ButtonGetCoin* day = r.get();
                // A day counts as today's when its coins are not yet taken and its block object is
                // absent or inactive.
                const bool today = day && !day->coinGeted && !(day->block && day->block->activeInHierarchy());
                if (today && shown(day->btn.get())) return {"ButtonGetCoin.onClickBtn", day->btn.get()};
            }
        return {};
    case GameState::home: {
        Choice c = bound("ContinueScript.OnClickContinue");
        return c.button ? c : bound("StartManager.activeSelectMode");
    }
    case GameState::mode: {
        // The current mode's button, else the first open one.
        Choice c = bound("ButtonMode.OnClickButton");
        // Replaces the button but keeps the name, so moving from the fallback to the current
        // mode's button does not restart the delay.
        for (ButtonMode* m : w.findObjectsOfType<ButtonMode>())
            if (m->key == RAMMode::of(w).nameMode && shown(m->bttnMode.get()) && m->bttnMode->isInteractable())
                c.button = m->bttnMode.get();
        return c;
    }
    case GameState::level:
        // The first open level that is made.
        for (ButtonLevel* b : w.findObjectsOfType<ButtonLevel>()) {
            // shown comes first in the test below because it also rejects a null button.
            vx::Button* button = b->btnLevel.get();
            if (shown(button) && button->isInteractable() &&
                w.buildIndexOf(keys::scene::level(b->key, b->currentLevel)) >= 0)
                return {"ButtonLevel.OnClickButton", button};
        }
        return {};
    default: return {};
    }
}

// With the default delay of 0.8, a button first seen at 10.0 s is clicked on the first frame at or
// after 10.8 s, and again from 0.8 s after that click if it is still the choice.
void FlowPilot::beginFrame() {
    vx::World& w = world();
    const double now = w.time().realtimeSinceStartup();
    const Choice choice = choose();
    const std::string& want = choice.name;
    vx::Button* button = choice.button;
    if (!button) {
        waitingFor_.clear();
        return;
    }
    // The wait is tied to the method name, not to the button object; a different name starts a
    // full new delay.
    if (want != waitingFor_) {
        waitingFor_ = want;
        since_ = now;
        return;
    }
    if (now - since_ < pressDelay) return;
    auto* rect = button->gameObject().getComponent<vx::RectTransform>();
    if (!rect) return;
    vx::Vec2 corners[4];
    rect->worldCorners(corners);
    // Corners 0 and 2 are diagonal, so their mean is the centre even when the rectangle is
    // rotated.
    const vx::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    w.service<vx::Input>().pushClick(centre);
    lastPressed_ = want;
    ++presses_;
    // Pressed: if it did not take (something covered it), try again later.
    since_ = now;
}

bool LevelWatch::isFlowScene(vx::World& world) { return GUIManager::Instance(world) != nullptr; }

double LevelWatch::matchSeconds(vx::World& world) {
    // The endless HUD counts enemies, not time: the game time (it stands
    // still while the match is frozen) is the match time there.
    if (GUIManager::flags(world).EndlessMode) return world.time().time();
    GUIScreenSpace* hud = GUIScreenSpace::Instance(world);
    return hud ? hud->timer : 0.0;
}

const LevelOutcome& LevelWatch::observe(vx::World& world) {
    // The coin baseline is taken on the first call, so coins paid before it are not counted.
    if (!started_) {
        started_ = true;
        coinsAtStart_ = CurrencyManager::coins(world);
    }
    // The verdict is final: later levels cannot alter it through the same watch.
    if (outcome_.ended) return outcome_;
    const GameState state = StartManager::gameState(world);
    const bool over = state == GameState::game_completed || state == GameState::game_over;
    // Refreshed before the end is known, because MatchRun compares the running time with its own
    // limit.
    outcome_.matchSeconds = matchSeconds(world);
    if (!over || !endPanelUp(world)) return outcome_;
    outcome_.ended = true;
    outcome_.won = state == GameState::game_completed && BadLogic::of(world).win;
    outcome_.coins = CurrencyManager::coins(world) - coinsAtStart_;
    const RAMMode& mode = RAMMode::of(world);
    // A level name that does not start with a number gives 0 here.
    const int level = std::atoi(mode.nameLevel.c_str());
    const int held = stored::levelState(world, keys::pref::level(mode.nameMode, level));
    // Stored values outside 1 to 3 are states other than a star count and are reported as 0.
    outcome_.stars = held >= 1 && held <= 3 ? held : 0;
    return outcome_;
}

}  // namespace app
