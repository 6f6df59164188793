// The coin pop-up: briefly shows "+" and the amount (or another short text)
// whenever coins are paid out. One lives for the whole run: the first one
// created becomes me(world) and is kept across scene loads; any later one
// (the copy in the next scene) destroys its own object.
//
// SetTextCoin shows the pop-up for 1 s: of real time while the game runs at
// another time scale than exactly 1 (frozen win and lose screens, slow
// motion; the animator then runs on unscaled time too), of game time
// otherwise. Then the pop-up object is deactivated.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
class Animator;
}  // namespace vx

class ShowCoins : public vx::Component, public vx::SceneSingleton<ShowCoins> {
public:
    // The shared pop-up of `world` (null when none is live).
    static ShowCoins* me(vx::World& world) { return Instance(world); }

    // The pop-up's text label.
    vx::Ref<vx::Text> txtTitle;
    // The pop-up object, with an animator.
    vx::Ref<vx::GameObject> anim;
    // The coin icon.
    vx::Ref<vx::GameObject> coin;
    // The animator of anim (taken at creation).
    vx::Ref<vx::Animator> a;
    // Seconds left on screen.
    float _timer = 0;

    // Shows `text`, with the coin icon when `showCoin`; restarts the 1 s.
    void SetTextCoin(const std::string& text, bool showCoin);

    void onCreate() override;
    void onUpdate() override;
};
