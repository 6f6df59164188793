// The enemy roster of a match scene. It counts the enemies the level starts
// with, is told of every enemy death (the fight report EnemyDown calls
// removeEnemy_), pays the escalating kill reward (10, 20, then 30 coins per
// kill, with the "+" pop-up), and declares the win when its count runs out:
// BadLogic.win, the win title for 5 s of real time, then
// GUIManager::OnCompleted. In a wave level (SpawnSmooth) the win is the wave
// spawner's: once the count is out, every further death asks
// VikingSpawnEnemy::_GetEnemy for the next enemy. In the endless mode deaths
// are the endless spawner's and the roster does nothing.
//
// The enemies are the active objects tagged "Enemy" when the roster is
// created. A scene load creates its top-level objects in file order, so in a
// scene file the roster comes after the enemies it is to count.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"
#include "state/EnemyRoster.h"

class HealthScript;

class EnemiesManager : public EnemyRoster, public vx::SceneSingleton<EnemiesManager> {
public:
    // Instance(world): the roster of the running scene (set each time one becomes enabled).

    // --- Scene settings ----------------------------------------------------
    // A wave level: the spawner brings enemies in once the count is out.
    bool SpawnSmooth = false;

    // --- State -------------------------------------------------------------
    // Every active object tagged "Enemy" at creation.
    std::vector<vx::Ref<vx::GameObject>> enemies;
    const std::vector<vx::Ref<vx::GameObject>>& rosterEnemies() const override { return enemies; }
    // Enemies still to be killed (may go below zero).
    int numTotalEnemy = 0;
    // Copies of the GUI controller's EndlessMode and TwoPlayerSolo at creation.
    bool endlessMode = false;
    bool modeSolo = false;
    // Reward of the latest kill, in coins.
    int coinTemp = 0;
    // The last health component looked at by checkEnemyLive / deleteAllEnemy.
    vx::Ref<HealthScript> hp;
    // The enemies at the last pause (or at the first deleteAllEnemy).
    std::vector<vx::Ref<vx::GameObject>> emiesFindNew;

    // A non-endless enemy died (at `pos`, not used): counts it, wins or asks
    // for the next wave enemy, and pays the kill reward.
    // Virtual so that a witness can note the call.
    virtual void removeEnemy_(vx::Vec3 pos);
    // The win sequence: hides the pause button, shows the result title, and
    // 5 s of real time later calls GUIManager::OnCompleted. Started by
    // removeEnemy_ and by the wave spawner (startTask on the roster).
    vx::Task delayOnWin();
    // The player has won (BadLogic.win).
    bool killAllEnemy() const;
    // True when there were no enemies; false when the first one is gone;
    // otherwise whether the first one is dead.
    bool checkEnemyLive();
    // Snapshot of the objects tagged "Enemy" now (taken at every pause).
    void findeEnemies();
    // Kills every enemy of the snapshot (taken now if there is none) that is
    // not dead yet; each death counts and pays like any other.
    void deleteAllEnemy();

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
};
