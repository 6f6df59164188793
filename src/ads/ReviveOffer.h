// The endless match's second chance: on its end panel, a button that brings
// the player back for a rewarded video.
//
// `offer` (the button object) is shown only while the endless match is lost
// (screen state game_over), no revive is running and rewarded videos are on,
// so a build without ads never offers it. Revive (the button) asks the ad
// controller for a video; its reward revives the player through the scene's
// GUIManager (GUIManager::revivePlayer: the end panel goes, the fight goes
// on). A reward that arrives after the match has been left, or once the
// player is back, does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace vx {
class World;
}

class ReviveOffer : public vx::Component {
public:
    vx::Ref<vx::GameObject> offer;

    void Revive();
    // The offer stands: see above.
    static bool offered(vx::World& world);

    void onStart() override;
    void onUpdate() override;

private:
    void refresh();
};
