/*
 * Counts down the enemy side outside endless mode, pays for each reported death and starts the win
 * when the count runs out. The roster taken at creation gives the starting count, and removeEnemy_
 * lowers it; at zero it either starts delayOnWin or, with SpawnSmooth, asks VikingSpawnEnemy for
 * another enemy. deleteAllEnemy works from a separate list, emiesFindNew.
 */
#include "match/EnemiesManager.h"

#include <string>

#include "fighter/HealthScript.h"
#include "fighter/PlayerMovement.h"
#include "fighter/names.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "match/VikingSpawnEnemy.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/ShowCoins.h"

namespace {

// The reward grows by this per kill up to kMaxReward.
constexpr int kRewardStep = 10;
constexpr int kMaxReward = 30;
// How long the win title shows before the end panel, in real seconds.
constexpr double kWinTitleSeconds = 5;
// The two-player title when the enemy side is out names player "2".
constexpr const char* kSoloWinner = "2";
// After the mode's display name on the last level of a mode.
constexpr const char* kCompleted = "\r\nCompleted!";

std::vector<vx::Ref<vx::GameObject>> taggedEnemies(vx::World& world) {
    std::vector<vx::Ref<vx::GameObject>> out;
    for (vx::GameObject* o : world.findAllWithTag(names::tag::Enemy)) out.emplace_back(o);
    return out;
}

}  // namespace

void EnemiesManager::onCreate() {
    enemies = taggedEnemies(world());
    coinTemp = 0;
    if (GUIManager* g = GUIManager::inScene(world())) {
        endlessMode = g->getEndlessMode();
        modeSolo = g->getTwoPlayerSolo();
    }
}

void EnemiesManager::onEnable() { setInstance(world(), this); }

void EnemiesManager::onStart() { numTotalEnemy = static_cast<int>(enemies.size()); }

void EnemiesManager::removeEnemy_(vx::Vec3) {
    // An endless death neither lowers the count nor pays here.
    if (endlessMode) return;
    --numTotalEnemy;
    if (numTotalEnemy <= 0) {
        if (!SpawnSmooth) {
            BadLogic& flags = BadLogic::of(world());
            // A lose that is already set stands, even if the last enemy falls afterwards. The win
            // flag is set before the title delay, so killAllEnemy is true while the title still
            // shows.
            if (!flags.lose) {
                flags.win = true;
                startTask(delayOnWin());
            }
        } else if (VikingSpawnEnemy* spawner = VikingSpawnEnemy::Instance_(world())) {
            PlayerMovement* player = PlayerMovement::Instance(world());
            spawner->_GetEnemy(player ? player->transform().position() : vx::Vec3{});
        }
    }
    // Raised before paying, so kills pay 10, 20, 30 and then 30 each time: at 20 the test (20 <=
    // 30 - 10) still passes, at 30 it fails.
    if (coinTemp <= kMaxReward - kRewardStep) coinTemp += kRewardStep;
    CurrencyManager::PayCoins(world(), coinTemp);
    if (ShowCoins* pop = ShowCoins::me(world())) pop->SetTextCoin("+" + std::to_string(coinTemp), true);
}

vx::Task EnemiesManager::delayOnWin() {
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world())) {
        if (vx::GameObject* b = hud->btnPause.get()) b->setActive(false);
        GUIManager* gui = GUIManager::Instance(world());
        if (modeSolo) hud->setTextSoloMode(kSoloWinner);
        else if (gui && gui->endMode && RAMMode::isStoryMode(world(), RAMMode::of(world()).nameMode)) hud->setTextOnWin_Lose(RAMMode::of(world()).nameUI + kCompleted);
        else hud->setTextOnWin();
    }
    co_await vx::waitRealSeconds(kWinTitleSeconds);
    // Looked up again, because the controller found before the wait may be gone by now.
    if (GUIManager* gui = GUIManager::Instance(world())) gui->OnCompleted();
}

bool EnemiesManager::killAllEnemy() const { return BadLogic::of(world()).win; }

bool EnemiesManager::checkEnemyLive() {
    if (enemies.empty()) return true;
    vx::GameObject* first = enemies.front().get();
    if (!first) return false;
    hp = first->getComponent<HealthScript>();
    return hp && hp->deathed;
}

void EnemiesManager::findeEnemies() { emiesFindNew = taggedEnemies(world()); }

void EnemiesManager::deleteAllEnemy() {
    // A list left by an earlier findeEnemies call is used as it stands, without enemies that came
    // later; the scene is searched only when the list is empty.
    if (emiesFindNew.empty()) findeEnemies();
    // A copy: each death may reach back into the roster.
    const auto snapshot = emiesFindNew;
    for (const auto& e : snapshot) {
        vx::GameObject* o = e.get();
        if (!o) continue;
        hp = o->getComponent<HealthScript>();
        // Skipping the dead keeps an enemy whose object is still in the scene from dying, and so
        // counting and paying, twice.
        if (HealthScript* h = hp.get(); h && !h->deathed) h->death();
    }
}

VX_COMPONENT(EnemiesManager) { t.field("SpawnSmooth", &EnemiesManager::SpawnSmooth); }
