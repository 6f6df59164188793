/*
 * Shows the revive button and turns its press into a rewarded video. One test, offered, decides
 * whether the button shows, whether a press counts and whether the finished video still revives,
 * so a condition added there acts at all three points.
 */
#include "ads/ReviveOffer.h"

#include "ads/AdController.h"
#include "fighter/PlayerMovement.h"
#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/ui_event.h"
#include "state/ScreenState.h"

bool ReviveOffer::offered(vx::World& world) {
    if (!AdController::rewardedVideosOn(world)) return false;
    if (!GUIManager::flags(world).EndlessMode || screen::state(world) != GameState::game_over) return false;
    const PlayerMovement* player = PlayerMovement::Instance(world);
    // With no player found there is no revive to wait for, so the offer stands.
    return !player || !player->reviveRunning();
}

void ReviveOffer::Revive() {
    if (!offered(world())) return;
    vx::World* w = &world();
    AdController::ShowRewardVideo(world(), [w] {
        // The video may end after the scene has gone: only a lost endless
        // match that is still on screen comes back.
        GUIManager* gui = GUIManager::Instance(*w);
        if (gui && !gui->isDestroying() && offered(*w)) gui->revivePlayer();
    });
}

void ReviveOffer::refresh() {
    vx::GameObject* o = offer.get();
    if (!o || o == &gameObject()) return;
    const bool on = offered(world());
    // Written only on a change, since this runs every frame.
    if (o->activeSelf() != on) o->setActive(on);
}

void ReviveOffer::onStart() { refresh(); }
void ReviveOffer::onUpdate() { refresh(); }

VX_COMPONENT(ReviveOffer) { t.field("offer", &ReviveOffer::offer); }
VX_UI_METHOD(ReviveOffer, Revive);
