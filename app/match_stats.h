// Watches the fighters of a match scene from outside: who is alive, the
// damaging hits and the damage dealt each way, and when the match is decided.
//
// The player's fighter is the one tagged "Player", the enemies those tagged
// "Enemy"; each carries a HealthScript. A hit is one rise of a fighter's
// damage counter between two observations (one per frame); several hits in
// one frame count once. Enemies are remembered from their first sighting, so
// an enemy whose root is destroyed after its death still counts as dead.
//
// Upright: the share of game time a living fighter stood, its head above its
// hips (the lower torso part) with the line from hips to head within 60
// degrees of straight up; a fighter lying on its side, its head a little
// higher than its hips, does not count. The enemies' side pools the living
// time of all its fighters.
//
// Still: the longest stretch of game time, while the fight runs (no pause,
// no result yet), in which no living fighter moved: a fighter moves when its
// root gets kStillMove units or more away from where it last moved.
#pragma once

#include <string>
#include <vector>

#include "app/match_flow.h"
#include "app/options.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class HealthScript;

namespace vx {
class GameObject;
class World;
}

namespace app {

class WireReader;
class WireWriter;

class MatchStats {
public:
    enum class Winner { None, Player, Enemies };

    // Reads the fighters after a frame. Returns true once the match is
    // decided: in a scene run by the GUI controller when the game decided
    // it (decideByGame); otherwise when the player is dead or every enemy
    // seen so far is dead.
    bool observe(vx::World& world);
    // The scene's GUI controller decides the match: observe leaves the
    // winner to decideByGame.
    void setGameDriven() { gameDriven_ = true; }
    // The game's verdict: who won, the match time, coins paid, stars held.
    void decideByGame(bool playerWon, double matchSeconds, int coins, int stars);

    // A scene with a player and at least one enemy.
    bool isMatch() const { return sawPlayer_ && !enemies_.empty(); }
    bool decided() const { return winner_ != Winner::None; }
    Winner winner() const { return winner_; }
    // Game (scaled) seconds at the decision, or at the last observation.
    double seconds() const { return seconds_; }
    int hitsByPlayer() const { return hitsByPlayer_; }
    int hitsByEnemies() const { return hitsByEnemies_; }
    int damageByPlayer() const;
    // Enemies seen dead (the endless mode's score).
    int kills() const;
    int damageByEnemies() const { return player_.damage; }
    // Share of the living time spent upright, 0..1 (0 before any time passed).
    double uprightPlayer() const { return player_.uprightShare(); }
    double uprightEnemies() const;
    // The longest still stretch, game seconds.
    double longestStill() const { return longestStill_; }
    // World units a fighter's root must travel to count as moving.
    static constexpr float kStillMove = 1.0f;

    // "winner=player game_seconds=12.34 hits=5/3 damage=9/4 upright=71/64
    // kills=3 still=1.8" (player's side first; upright in whole percent;
    // still in game seconds), " coins=60
    // stars=2" when the game decided it, and where weapons were about
    // " weapons=pickups/drops/shots/hits firefight_new_objects=N".
    std::string summary() const;
    static const char* winnerName(Winner w);

    // The figures, as a batch's worker process sends them back (the
    // fighters' handles stay behind: they name objects of the worker's
    // world). read() leaves the stats as write() found them.
    void write(WireWriter& out) const;
    void read(WireReader& in);

private:
    struct Fighter {
        vx::Ref<HealthScript> health;
        int damage = 0;
        bool dead = false;
        vx::Ref<vx::GameObject> head, hips;
        double aliveSeconds = 0, uprightSeconds = 0;
        // Where the root was when it last moved, and whether it moved in the
        // last observation.
        vx::Vec2 anchor{};
        bool anchored = false, moved = false;
        double uprightShare() const { return aliveSeconds > 0 ? uprightSeconds / aliveSeconds : 0; }
    };
    static Fighter watch(HealthScript& h);
    template <class Wire, class Stats>
    static void wire(Wire& w, Stats& s);
    // Updates one fighter; returns the hits it took since the last look.
    // `dt` is the game time the frame took.
    static int update(Fighter& f, double dt);

    bool sawPlayer_ = false;
    Fighter player_;
    std::vector<Fighter> enemies_;
    Winner winner_ = Winner::None;
    double seconds_ = 0;
    int hitsByPlayer_ = 0;
    int hitsByEnemies_ = 0;
    double stillSince_ = -1;
    double longestStill_ = 0;
    // What the weapons did (WeaponTally), and once the first shot was fired,
    // the most objects the world gained from one frame to the next (a pooled
    // firefight creates none).
    int pickUps_ = 0, drops_ = 0, shots_ = 0, weaponHits_ = 0;
    long objectsLast_ = -1;
    long objectsGrown_ = 0;
    bool gameDriven_ = false;
    bool byGame_ = false;
    int coins_ = 0;
    int stars_ = 0;
};

// One program run of a scene as a match: installs the autoplay bot (and the
// versus match's second-player bot) when --autoplay is given, watches the fighters after every frame and decides when
// a headless run stops. With neither --frames nor --seconds, a headless run of
// a match scene stops when the match is decided or after kMatchSeconds of game
// time; other runs keep their usual limits.
class MatchRun {
public:
    // In a scene run by the GUI controller the run ends with the end panel,
    // or when the match time reaches kMatchSeconds undecided (then after at
    // most kMatchSeconds of game time elsewhere).
    static constexpr double kMatchSeconds = 120;

    MatchRun(const Options& options, vx::World& world);
    // After each frame: true when the run should stop.
    bool frameDone(long frames, bool headless);
    const MatchStats& stats() const { return stats_; }
    // The result fields of the run line ("" when the scene is not a match).
    std::string result() const { return stats_.isMatch() ? stats_.summary() : std::string(); }

private:
    const Options& options_;
    vx::World& world_;
    MatchStats stats_;
    LevelWatch level_;
    bool flow_ = false;
};

// Totals over the runs of one scene, for the closing line of --runs.
class MatchTally {
public:
    void add(const MatchStats& s);
    bool empty() const { return matches_ == 0; }
    // "matches=50 decided=47 player_wins=21 enemy_wins=26 median_seconds=31.2
    // upright=68/61 median_kills=2 max_still=3.2 still5=0" (upright: the mean
    // of the runs' shares, whole percent; max_still: the longest still
    // stretch of any run; still5: runs with a still stretch of 5 s or more)
    std::string summary() const;

private:
    std::vector<double> seconds_;  // decided matches only
    std::vector<int> kills_;
    double uprightPlayer_ = 0, uprightEnemies_ = 0;  // sums over the matches
    double maxStill_ = 0;
    int still5_ = 0;
    int matches_ = 0, playerWins_ = 0, enemyWins_ = 0;
};

}  // namespace app
