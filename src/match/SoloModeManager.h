// The two-player versus match's manager: owns the versus end panel, the
// versus pause panel and the second player's controls, and forwards their
// buttons to the GUI controller (the scene's GUIManager has TwoPlayerSolo set:
// no missions, no progress, the match starts by itself 0.5 s in).
//
// The side numbers follow which fighter dies: the enemy-side fighter's death
// (the roster's win) ends with "player 2 win !", the death of the fighter
// flagged as the player with "player 1 win !" (GUIManager::OnCompleted and
// OnLose call _OnEndGame 5 s after the HUD's title). The scene labels each
// set of controls with the number its fighter's win shows.
//
// Pausing (the HUD's pause button or the back key, through
// GUIManager::click_Pause) shows the versus pause panel and hides the second
// player's controls; click_Resume puts both back. Resuming with the back key
// goes through GUIManager::click_UnPause alone, which also hides the versus
// pause panel and shows the controls again (through clickResumeShown), so
// both ways of resuming leave the same screen.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
}
class GUIManager;

class SoloModeManager : public vx::Component, public vx::SceneSingleton<SoloModeManager> {
public:
    // Instance(world): set at the first activation unless a live one is registered.

    // --- Scene settings ----------------------------------------------------
    vx::Ref<GUIManager> guiMan;
    // The versus end panel (result text, menu and retry buttons).
    vx::Ref<vx::GameObject> SoloModeEndgame;
    // The versus pause panel (resume, reset and menu buttons).
    vx::Ref<vx::GameObject> SoloModePauseGame;
    // The second player's controls.
    vx::Ref<vx::GameObject> CanvasPlayer2;
    // The end panel's result text.
    vx::Ref<vx::Text> txtTitle;

    // The match ended; `numberPlayer` ("1" or "2") won.
    void _OnEndGame(const std::string& numberPlayer);
    // The pause of the versus match (from GUIManager::click_Pause).
    void clickPause();
    // The game resumed (from GUIManager::click_UnPause): the pause panel goes
    // and the second player's controls come back.
    void onResumed();
    // Panel buttons.
    void click_Resume();
    void click_Retry();
    void click_Reset();
    void click_Menu();

    void onStart() override;
};
