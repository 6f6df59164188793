// The coins-for-a-video offer: a button (in the menu beside the coin counter,
// and on a level's end panel) that asks whether to watch a rewarded video
// for 50 to 100 coins.
//
// Add (the button): the shared dialogs' question (AdDialogs::Request, the
// menu's Confirmation) with kMessage; on acceptance go:
// AdController::ShowRewardVideo with the reward step. Reward: 10 x a whole
// number from 5 to 10 drawn from the world's random source (seeded from the
// world's seed), added to the coins, and the coin pop-up shows "+" and the
// amount with its coin icon. The reward does not depend on this object: a
// video that ends after its scene has gone still pays.
//
// `offer` (the button object) is shown only while a controller exists and
// rewarded videos are on, so a build without ads never offers a video.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace vx {
class World;
}

class MoreCoins : public vx::Component {
public:
    static constexpr std::string_view kMessage = "Watch video to get 50 to 100 coins";

    // The offer's button (shown only while videos are on; may be this object's child).
    vx::Ref<vx::GameObject> offer;

    void Add();
    void go();
    // Asks the ad controller of `world` for a video that pays reward(world).
    static void requestVideo(vx::World& world);
    // Pays one video's coins in `world`; returns the amount.
    static int reward(vx::World& world);

    void onStart() override;
    void onUpdate() override;

private:
    void refresh();
};
