// How the roster, the spawners, the HUD and the in-match controller answer
// what a fight reports (state/FightReports.h). Each reaction acts on the
// registered instance and does nothing without one.
#include "fx/CameraScript.h"
#include "match/EndlessModeManager.h"
#include "match/EnemiesManager.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "platform/core/object.h"
#include "state/FightReports.h"

namespace {

using namespace fight;
using vx::World;

const Reaction<EnemyDown> rosterCounts(order::Roster, [](World& w, const EnemyDown& e) {
    if (EnemiesManager* r = EnemiesManager::Instance(w)) r->removeEnemy_(e.position);
});

// A replacement comes where the camera's player is at that moment.
const Reaction<EndlessEnemyDown> endlessReplacement(order::Roster, [](World& w, const EndlessEnemyDown&) {
    EndlessModeManager* spawner = EndlessModeManager::Instance_(w);
    CameraScript* cam = CameraScript::Instance(w);
    if (spawner && cam && cam->player) spawner->_GetEnemy(cam->player->transform().position());
});

// The two-player match names the winner ("1": the second player's fighter
// won); a story level shows its lose title. Either way the pause button goes.
const Reaction<PlayerDown> resultTitle(order::Hud, [](World& w, const PlayerDown&) {
    GUIScreenSpace* hud = GUIScreenSpace::Instance(w);
    if (!hud) return;
    if (GUIManager::flags(w).TwoPlayerSolo) hud->setTextSoloMode("1");
    else hud->setTextOnLose();
    if (vx::GameObject* b = hud->btnPause.get()) b->setActive(false);
});

const Reaction<PlayerLost> matchLost(order::Controller, [](World& w, const PlayerLost&) {
    if (GUIManager* g = GUIManager::Instance(w)) g->OnLose();
});

const Reaction<Revived> playControlsBack(order::Hud, [](World& w, const Revived&) {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(w))
        if (vx::GameObject* play = hud->GUIPlay.get()) play->setActive(true);
});

const Reaction<OpeningZoom> countdown(order::Hud, [](World& w, const OpeningZoom&) {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(w)) hud->startCountReady();
});

}  // namespace
