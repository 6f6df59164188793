// The booster shop's two dialogs: the yes/no question before a purchase and
// the not-enough-coins alert. Each saves the screen state when it opens
// (state `confirmation` or `alert` while open) and puts it back when it
// closes; the back key closes the open one (as "no" for the question).
//
// The calls are those of the game's modal dialog (Request, Alert, Accept,
// Close, OK), so the shop can be handed to that dialog by changing the two
// calls in Item_Booster::OnClickBuy. Instance(world): the first one created.
#pragma once

#include <functional>
#include <string>

#include "menu/StartManager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
}

class ShopDialog : public vx::Component, public vx::SceneSingleton<ShopDialog> {
public:
    // --- Scene settings ----------------------------------------------------
    // The yes/no dialog and its message.
    vx::Ref<vx::GameObject> dialog;
    vx::Ref<vx::Text> message;
    // The alert.
    vx::Ref<vx::GameObject> dialog2;

    // --- State -------------------------------------------------------------
    // The screen state when the open dialog opened.
    GameState previous_state = GameState::none;

    // Asks `text`; `onYes` runs when the player accepts.
    void Request(const std::string& text, std::function<void()> onYes);
    // Shows the alert.
    void Alert();
    // The question's yes and no, and the alert's button.
    void Accept();
    void Close();
    void OK();

    void onCreate() override;
    void onUpdate() override;

private:
    std::function<void()> onYes_;
};
