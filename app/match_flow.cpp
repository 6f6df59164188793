#include "app/match_flow.h"

#include <algorithm>

#include "match/EndGameScript.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "match/SoloModeManager.h"
#include "menu/StartManager.h"
#include "menu/TitleScreen.h"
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

namespace app {

namespace {

bool shown(vx::Component* c) { return c && c->gameObject().activeInHierarchy() && !c->isDestroying(); }

// The live, pressable button bound to `method`, if one is on screen.
vx::Button* buttonFor(vx::World& world, const std::string& method) {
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

std::string FlowPilot::choose() {
    vx::World& w = world();
    for (TutorialManager* t : w.findObjectsOfType<TutorialManager>())
        if (shown(t)) return "TutorialManager.NeverShowAgain";
    if (GUIManager::congratulation(w)) return "Congratulation.Go";
    GUIManager* gui = GUIManager::Instance(w);
    if (gui) {
        const GameState state = StartManager::gameState(w);
        if (state == GameState::game_board) return "PanelMission.clickStart";
        if ((state == GameState::game_completed || state == GameState::game_over) && endPanelUp(w)) {
            if (GUIManager::flags(w).TwoPlayerSolo) return "SoloModeManager.click_Retry";
            const bool won = state == GameState::game_completed;
            // A mode's last level hands its end buttons to the congratulation screen.
            const char* own = won ? "GUIManager.click_NextLevel" : "GUIManager.click_Restart";
            const char* last = won ? "Congratulation.Next" : "Congratulation.Retry";
            return buttonFor(w, own) ? own : last;
        }
        return "";
    }
    for (TitleScreen* t : w.findObjectsOfType<TitleScreen>())
        if (shown(t)) return "TitleScreen.clickPlay";
    return "";
}

void FlowPilot::beginFrame() {
    vx::World& w = world();
    const double now = w.time().realtimeSinceStartup();
    const std::string want = choose();
    vx::Button* button = want.empty() ? nullptr : buttonFor(w, want);
    if (!button) {
        waitingFor_.clear();
        return;
    }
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
    if (!started_) {
        started_ = true;
        coinsAtStart_ = CurrencyManager::coins(world);
    }
    if (outcome_.ended) return outcome_;
    const GameState state = StartManager::gameState(world);
    const bool over = state == GameState::game_completed || state == GameState::game_over;
    outcome_.matchSeconds = matchSeconds(world);
    if (!over || !endPanelUp(world)) return outcome_;
    outcome_.ended = true;
    outcome_.won = state == GameState::game_completed && BadLogic::of(world).win;
    outcome_.coins = CurrencyManager::coins(world) - coinsAtStart_;
    const RAMMode& mode = RAMMode::of(world);
    const int level = std::atoi(mode.nameLevel.c_str());
    const int stored = world.service<vx::PrefsService>().store().getInt(keys::pref::level(mode.nameMode, level), 0);
    outcome_.stars = stored >= 1 && stored <= 3 ? stored : 0;
    return outcome_;
}

}  // namespace app
