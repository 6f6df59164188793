// The reactions to one death, in the order they come and the frame they come
// in: the blow's slow motion, the death sound and slow motion, the roster
// (for an enemy) or the result title (for the player), the camera letting the
// fighter go, the blow's damage sound; the two death bursts in the two
// frames after; the end of the match 5 s of real time (251 frames) later. Every reacting piece is
// a stand-in that writes what it was asked into one journal.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fx/CameraScript.h"
#include "fx/HitBMan.h"
#include "fx/HitCircleBMan.h"
#include "fx/SlowMotionScript.h"
#include "fx/SoundManager.h"
#include "match/EnemiesManager.h"
#include "match/GUIScreenSpace.h"
#include "support/fighter_rig.h"
#include "support/match_objects.h"

using namespace fightertest;

namespace {

// What was asked, one line per reaction: "<frame> <reaction>"; the blow lands
// between frames (frame 0), the next frame played is 1.
struct Journal {
    vx::World* world = nullptr;
    std::uint64_t start = 0;
    std::vector<std::string> lines;
    // Follow-point instance ids by fighter name, for the camera's lines.
    std::map<std::uint64_t, std::string> followers;

    void note(const std::string& what) {
        lines.push_back(std::to_string(world->time().frameCount() - start) + " " + what);
    }
};

Journal* journal = nullptr;

class SoundStandIn : public SoundManager {
public:
    void playClipHit() override { journal->note("sound hit"); }
    void playClipDame() override { journal->note("sound damage"); }
    void playClip_Dead() override { journal->note("sound death"); }
    void onCreate() override {}
    void onStart() override {}
};

class SlowStandIn : public SlowMotionScript {
public:
    void _SlowOnHit() override { journal->note("slow hit"); }
    void _slowOnDeath() override { journal->note("slow death"); }
    void onCreate() override {}
    void onStart() override {}
    void onUpdate() override {}
};

class CameraStandIn : public CameraScript {
public:
    void _RemoveTarger(int id) override {
        auto it = journal->followers.find(static_cast<std::uint64_t>(id));
        journal->note("camera drops " + (it == journal->followers.end() ? std::string("?") : it->second));
    }
    void slowCam() override { journal->note("camera slow"); }
    void onStart() override {}
    void onLateUpdate() override {}
};

class CircleStandIn : public HitCircleBMan {
public:
    void play(vx::Vec3) override { journal->note("death circle"); }
    void onCreate() override {}
};

class BurstStandIn : public HitBMan {
public:
    void play(vx::Vec3) override { journal->note("death burst"); }
    void onCreate() override {}
};

// The real roster, noting each death it is told of.
class RosterWitness : public EnemiesManager {
public:
    void removeEnemy_(vx::Vec3 pos) override {
        journal->note("roster counts a kill");
        EnemiesManager::removeEnemy_(pos);
    }
};

class HudStandIn : public GUIScreenSpace {
public:
    void setTextOnLose() override { journal->note("title lose"); }
    void setTextOnWin() override { journal->note("title win"); }
    void setTextSoloMode(const std::string& player) override { journal->note("title player " + player); }
    void onCreate() override {}
    void onStart() override {}
    void onUpdate() override {}
};

class ControllerStandIn : public GUIManager {
public:
    void OnCompleted() override { journal->note("match won"); }
    void OnLose() override { journal->note("match lost"); }
    void onEnable() override {}
    void onStart() override {}
    void onUpdate() override {}
};

json enemyAt(const std::string& name, float x) {
    Rig e;
    e.name = name;
    e.player = false;
    e.x = x;
    return fighter(e);
}

// The player, two enemies and, after them, the roster; the stand-ins take
// every reacting slot.
struct Fight {
    Journal log;
    Scene scene{{guiManager(), {{"name", "HUD"}, {"children", json::array({{{"name", "Pause"}}})}}, coinPopup(),
                 fighter(Rig{}), enemyAt("E0", 8), enemyAt("E1", 16),
                 {{"name", "Roster"}, {"components", json::array({{{"type", "EnemiesManager"}}})}},
                 {{"name", "Fx"}}}};

    Fight() {
        journal = &log;
        log.world = &scene.world;
        vx::World& w = scene.world;
        vx::GameObject* fx = scene.obj("Fx");
        SoundManager::setInstance(w, fx->addComponent<SoundStandIn>());
        SlowMotionScript::setInstance(w, fx->addComponent<SlowStandIn>());
        CameraScript::setInstance(w, fx->addComponent<CameraStandIn>());
        HitCircleBMan::setInstance(w, fx->addComponent<CircleStandIn>());
        HitBMan::setInstance(w, fx->addComponent<BurstStandIn>());
        EnemiesManager::setInstance(w, scene.obj("Roster")->addComponent<RosterWitness>());
        auto* hud = scene.obj("HUD")->addComponent<HudStandIn>();
        hud->btnPause = scene.obj("HUD/Pause");
        GUIScreenSpace::setInstance(w, hud);
        const GUIManager::SceneFlags flags = GUIManager::flags(w);
        GUIManager::setInstance(w, scene.obj("GUI")->addComponent<ControllerStandIn>());
        GUIManager::flags(w) = flags;
        for (const char* name : {"P", "E0", "E1"})
            log.followers[scene.health(name)->centerTrans->instanceId()] = name;
        scene.frames(1);
    }
    ~Fight() { journal = nullptr; }

    // A blow that kills `fighter`, landing on its head, and what follows in
    // `seconds` of play.
    std::vector<std::string> deathBlow(const std::string& fighter, double seconds) {
        log.lines.clear();
        log.start = scene.world.time().frameCount();
        SwapColorOnHit* head = scene.part(fighter, "HeadPlayer");
        head->changeHealth(scene.health(fighter)->health);
        scene.seconds(seconds);
        return log.lines;
    }
};

}  // namespace

TEST(DeathOrder, AnEnemyKilledByABlow) {
    Fight f;
    const std::vector<std::string> expected = {
        "0 slow hit",        "0 sound death",  "0 slow hit",     "0 slow death",  "0 roster counts a kill",
        "0 camera drops E0", "0 sound damage", "1 death circle", "2 death burst",
    };
    EXPECT_EQ(f.deathBlow("E0", 6), expected);
}

TEST(DeathOrder, TheLastEnemyWinsTheMatchFiveSecondsLater) {
    Fight f;
    f.deathBlow("E0", 1);
    // The roster's win title comes inside its count, before the camera lets go.
    const std::vector<std::string> expected = {
        "0 slow hit",     "0 sound death",     "0 slow hit",     "0 slow death",  "0 roster counts a kill",
        "0 title win",    "0 camera drops E1", "0 sound damage", "1 death circle", "2 death burst",
        "251 match won",
    };
    EXPECT_EQ(f.deathBlow("E1", 6), expected);
}

TEST(DeathOrder, ThePlayerKilledByABlow) {
    Fight f;
    const std::vector<std::string> expected = {
        "0 slow hit",       "0 sound death",  "0 slow hit",     "0 slow death",  "0 title lose",
        "0 camera drops P", "0 sound damage", "1 death circle", "2 death burst", "251 match lost",
    };
    EXPECT_EQ(f.deathBlow("P", 6), expected);
}
