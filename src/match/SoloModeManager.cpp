/*
 * Switches the versus panels and the second player's controls on and off, and passes button
 * presses on to the GUI controller. Every reference is checked before use, so a scene lacking one
 * still gets the remaining steps.
 */
#include "match/SoloModeManager.h"

#include "match/GUIManager.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace {
void show(const vx::Ref<vx::GameObject>& o, bool active) {
    if (vx::GameObject* g = o.get()) g->setActive(active);
}
}  // namespace

void SoloModeManager::onStart() {
    // Claiming leaves a live manager in place, yet this one still hides its own panels below.
    claimInstance(world(), this);
    show(SoloModeEndgame, false);
    show(SoloModePauseGame, false);
}

void SoloModeManager::_OnEndGame(const std::string& numberPlayer) {
    // The number is inserted as given: "2" shows "player 2 win !".
    if (vx::Text* t = txtTitle.get()) t->text = "player " + numberPlayer + " win !";
    show(SoloModeEndgame, true);
}

void SoloModeManager::clickPause() {
    show(SoloModePauseGame, true);
    show(SoloModeEndgame, false);
    show(CanvasPlayer2, false);
}

void SoloModeManager::onResumed() {
    show(SoloModePauseGame, false);
    show(CanvasPlayer2, true);
}

void SoloModeManager::click_Resume() {
    show(SoloModePauseGame, false);
    // The panel and the controls are also set here directly, so they change even when guiMan is
    // unset.
    if (GUIManager* g = guiMan.get()) g->click_UnPause();
    show(CanvasPlayer2, true);
}

// The end panel goes first; without guiMan that is all that happens.
void SoloModeManager::click_Retry() {
    show(SoloModeEndgame, false);
    if (GUIManager* g = guiMan.get()) g->click_Restart();
}

void SoloModeManager::click_Reset() {
    show(SoloModeEndgame, false);
    if (GUIManager* g = guiMan.get()) g->click_Restart();
}

void SoloModeManager::click_Menu() {
    show(SoloModeEndgame, false);
    if (GUIManager* g = guiMan.get()) g->ToMainMenu();
}

VX_COMPONENT(SoloModeManager) {
    t.field("guiMan", &SoloModeManager::guiMan);
    t.field("SoloModeEndgame", &SoloModeManager::SoloModeEndgame);
    t.field("SoloModePauseGame", &SoloModeManager::SoloModePauseGame);
    t.field("CanvasPlayer2", &SoloModeManager::CanvasPlayer2);
    t.field("txtTitle", &SoloModeManager::txtTitle);
}
VX_UI_METHOD(SoloModeManager, click_Resume);
VX_UI_METHOD(SoloModeManager, click_Retry);
VX_UI_METHOD(SoloModeManager, click_Reset);
VX_UI_METHOD(SoloModeManager, click_Menu);
