/*
 * Gathers the figures of a match frame by frame, decides its winner and condenses one or many
 * matches into a line of text. MatchRun calls observe after a frame, and that call polls the
 * fighters, the weapon tally and the object count. The winner comes either from the deaths observe
 * sees or, in scenes run by the GUI controller, from LevelWatch through decideByGame. MatchTally
 * then adds up finished MatchStats, which may first have crossed the wire from another process.
 */
#include "app/match_stats.h"
#include "app/wire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/autoplay.h"
#include "app/loops.h"

#include "fighter/HealthScript.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "weapons/WeaponTally.h"
#include "state/BadLogic.h"

namespace app {

const char* MatchStats::winnerName(Winner w) {
    switch (w) {
    case Winner::Player: return "player";
    case Winner::Enemies: return "enemy";
    case Winner::None: break;
    }
    return "none";
}

namespace {

// The head above the hips, within 60 degrees of straight up (cos 60 = 0.5).
bool upright(vx::GameObject* head, vx::GameObject* hips) {
    if (!head || !hips) return false;
    vx::Vec3 d = head->transform().position() - hips->transform().position();
    float len = std::hypot(d.x, d.y);
    // An offset of (3, 4) has length 5 and passes, as 4 is at least 2.5; (4, 1) has length about
    // 4.12 and fails. The length test rejects head and hips at the same point, which would
    // otherwise pass as 0 >= 0.
    return len > 0 && d.y >= 0.5f * len;
}

}  // namespace

MatchStats::Fighter MatchStats::watch(HealthScript& h) {
    Fighter f;
    f.health = vx::Ref<HealthScript>(&h);
    f.head = h.gameObject().findChild(names::child::Head);
    f.hips = h.gameObject().findChild(names::child::NeckBottom);
    return f;
}

// Returns 1 when the fighter took damage since the last look, else 0, so several blows within one
// frame count as one hit.
int MatchStats::update(Fighter& f, double dt) {
    HealthScript* h = f.health.get();
    if (!h) {
        // The root went away (a dead enemy is destroyed a few seconds after
        // its death); what was seen last stays.
        return 0;
    }
    f.moved = false;
    if (!h->deathed) {
        f.aliveSeconds += dt;
        if (upright(f.head.get(), f.hips.get())) f.uprightSeconds += dt;
        const vx::Vec3 p = h->transform().position();
        const vx::Vec2 at{p.x, p.y};
        // Distance is measured from the anchor, not from the previous frame, so slow drift adds up
        // until it reaches kStillMove. The first sighting counts as a move too.
        if (!f.anchored || std::hypot(at.x - f.anchor.x, at.y - f.anchor.y) >= kStillMove) {
            f.anchor = at;
            f.anchored = true;
            f.moved = true;
        }
    }
    // dame is compared as a running total: a step from 10 to 25 is one hit, and the stored damage
    // becomes 25.
    int hits = h->dame > f.damage ? 1 : 0;
    f.damage = h->dame;
    f.dead = h->deathed;
    return hits;
}

bool MatchStats::observe(vx::World& world) {
    // Figures stop changing once there is a winner, so what follows the end is not counted.
    if (decided()) return true;
    if (!sawPlayer_) {
        if (vx::GameObject* p = world.findWithTag(names::tag::Player))
            if (auto* h = p->getComponent<HealthScript>()) {
                player_ = watch(*h);
                sawPlayer_ = true;
            }
    }
    // Searched again on every call, so enemies that appear later join the list; entries already
    // there are kept after their objects go.
    for (vx::GameObject* e : world.findAllWithTag(names::tag::Enemy)) {
        auto* h = e->getComponent<HealthScript>();
        if (!h) continue;
        bool known = false;
        for (auto& f : enemies_)
            if (f.health.get() == h) known = true;
        if (!known) enemies_.push_back(watch(*h));
    }
    const double dt = world.time().deltaTime();
    // Hits are credited to the other side: damage on the player is a hit by the enemies.
    hitsByEnemies_ += update(player_, dt);
    // An empty list must not count as all dead, or a scene whose enemies have not appeared would
    // be won at once.
    bool allEnemiesDead = !enemies_.empty();
    for (auto& f : enemies_) {
        hitsByPlayer_ += update(f, dt);
        // A destroyed enemy keeps the dead flag from its last update and so still counts as dead.
        if (!f.dead) allEnemiesDead = false;
    }
    seconds_ = world.time().time();
    // The still stretch runs only while the fight does.
    const BadLogic& logic = BadLogic::of(world);
    bool anyMoved = player_.moved;
    for (auto& f : enemies_) anyMoved = anyMoved || f.moved;
    // Any movement restarts the stretch, as does a pause or a decided fight. With the last move at
    // 12.0 s and the clock at 17.5 s, the stretch is 5.5 s.
    if (anyMoved || logic.pause || logic.win || logic.lose || stillSince_ < 0) stillSince_ = seconds_;
    longestStill_ = std::max(longestStill_, seconds_ - stillSince_);
    const WeaponTally& w = WeaponTally::of(world);
    pickUps_ = w.pickUps;
    drops_ = w.drops;
    shots_ = w.shots;
    weaponHits_ = w.hits;
    if (shots_ > 0) {
        const long objects = static_cast<long>(world.objectCount());
        // Keeps the largest rise between two samples, not the total: counts of 500, 512 and 510
        // give 12. The first sample has nothing to be compared with.
        if (objectsLast_ >= 0) objectsGrown_ = std::max(objectsGrown_, objects - objectsLast_);
        objectsLast_ = objects;
    }
    // Here deaths do not settle the match; the winner has to come through decideByGame.
    if (gameDriven_) return decided();
    if (!isMatch()) return false;
    // The player is tested first, so when both sides die in the same frame the enemies win.
    if (player_.dead) winner_ = Winner::Enemies;
    else if (allEnemiesDead) winner_ = Winner::Player;
    return decided();
}

int MatchStats::damageByPlayer() const {
    int sum = 0;
    for (auto& f : enemies_) sum += f.damage;
    return sum;
}

// Replaces the world time gathered by observe with the game's own match time, and turns on the
// coins and stars in summary.
void MatchStats::decideByGame(bool playerWon, double matchSeconds, int coins, int stars) {
    winner_ = playerWon ? Winner::Player : Winner::Enemies;
    seconds_ = matchSeconds;
    byGame_ = true;
    coins_ = coins;
    stars_ = stars;
}

int MatchStats::kills() const {
    int n = 0;
    for (auto& f : enemies_) n += f.dead ? 1 : 0;
    return n;
}

// Pools the time of all enemies, so long-lived ones weigh more: 9 of 10 s and 0 of 2 s upright
// give 9/12, or 0.75.
double MatchStats::uprightEnemies() const {
    double alive = 0, up = 0;
    for (auto& f : enemies_) {
        alive += f.aliveSeconds;
        up += f.uprightSeconds;
    }
    return alive > 0 ? up / alive : 0;
}

// One list of the fields for both ways (the wire's field() and items() read
// or write).
template <class Wire, class Stats>
void MatchStats::wire(Wire& w, Stats& s) {
    // The order of these fields is the wire format, shared by reading and writing. A fighter's
    // object references and anchor are not sent, so stats read back hold figures but follow no
    // live fighter.
    auto fighter = [&w](auto& f) {
        w.field(f.damage);
        w.field(f.dead);
        w.field(f.aliveSeconds);
        w.field(f.uprightSeconds);
    };
    w.field(s.sawPlayer_);
    fighter(s.player_);
    w.items(s.enemies_, fighter);
    w.field(s.winner_);
    w.field(s.seconds_);
    w.field(s.hitsByPlayer_);
    w.field(s.hitsByEnemies_);
    w.field(s.stillSince_);
    w.field(s.longestStill_);
    w.field(s.pickUps_);
    w.field(s.drops_);
    w.field(s.shots_);
    w.field(s.weaponHits_);
    w.field(s.objectsLast_);
    w.field(s.objectsGrown_);
    w.field(s.gameDriven_);
    w.field(s.byGame_);
    w.field(s.coins_);
    w.field(s.stars_);
}

void MatchStats::write(WireWriter& out) const { wire(out, *this); }

void MatchStats::read(WireReader& in) {
    *this = MatchStats{};
    wire(in, *this);
}

namespace {
// Halves round away from zero: 0.875 becomes 88.
int percent(double share) { return static_cast<int>(std::lround(share * 100)); }
}  // namespace

std::string MatchStats::summary() const {
    char buf[240];
    int n = std::snprintf(buf, sizeof buf,
                          "winner=%s game_seconds=%.2f hits=%d/%d damage=%d/%d upright=%d/%d kills=%d still=%.1f",
                          winnerName(winner_), seconds_, hitsByPlayer_, hitsByEnemies_, damageByPlayer(),
                          damageByEnemies(), percent(uprightPlayer()), percent(uprightEnemies()), kills(),
                          longestStill_);
    // snprintf returns the length it wanted, which can exceed the buffer; the check keeps buf + n
    // inside it and the remaining size positive.
    if (byGame_ && n > 0 && n < static_cast<int>(sizeof buf))
        std::snprintf(buf + n, sizeof buf - n, " coins=%d stars=%d", coins_, stars_);
    std::string line = buf;
    if (pickUps_ || shots_) {
        std::snprintf(buf, sizeof buf, " weapons=%d/%d/%d/%d firefight_new_objects=%ld", pickUps_, drops_, shots_,
                      weaponHits_, objectsGrown_);
        line += buf;
    }
    return line;
}

MatchRun::MatchRun(const Options& options, vx::World& world) : options_(options), world_(world) {
    // The returned services are not used here; asking for them is what puts the bots and the pilot
    // into the world.
    if (options.autoplay) {
        world.service<AutoplayBot>();
        world.service<SecondPlayerBot>();
        world.service<FlowPilot>();
    }
}

bool MatchRun::frameDone(long frames, bool headless) {
    bool explicitLimit = options_.frames || options_.seconds;
    // Tested until it first holds, then kept for the rest of the run. Game-driven mode is set
    // before this frame's observe, so a death seen in it cannot decide the match.
    if (!flow_ && LevelWatch::isFlowScene(world_)) {
        flow_ = true;
        stats_.setGameDriven();
    }
    if (flow_) {
        stats_.observe(world_);
        // The first level's verdict is the run's: later levels (the pilot
        // pressing "next" in a long run) play on unreported.
        const LevelOutcome& out = level_.observe(world_);
        if (out.ended && !stats_.decided()) stats_.decideByGame(out.won, out.matchSeconds, out.coins, out.stars);
        // Without the autoplay nobody presses start: the usual limits hold.
        if (headless && !explicitLimit && options_.autoplay) {
            // Once the game has set win or lose, the match time limit no longer applies, which
            // leaves time for the end panel to come up. The longer limit on the startup clock
            // still ends the run if it does not.
            const bool undecided = !BadLogic::of(world_).win && !BadLogic::of(world_).lose;
            return out.ended || (undecided && out.matchSeconds >= kMatchSeconds) ||
                   world_.time().realtimeSinceStartup() >= 10 * kMatchSeconds;
        }
        return limitReached(options_, world_, frames, headless);
    }
    bool decided = stats_.observe(world_);
    if (headless && stats_.isMatch() && !explicitLimit)
        return decided || world_.time().time() >= kMatchSeconds ||
               world_.time().realtimeSinceStartup() >= 10 * kMatchSeconds;
    return limitReached(options_, world_, frames, headless);
}

// Undecided matches count in the totals and in the kill median, but their length stays out of the
// median seconds.
void MatchTally::add(const MatchStats& s) {
    if (!s.isMatch()) return;
    ++matches_;
    uprightPlayer_ += s.uprightPlayer();
    uprightEnemies_ += s.uprightEnemies();
    maxStill_ = std::max(maxStill_, s.longestStill());
    if (s.longestStill() >= 5) ++still5_;
    if (s.winner() == MatchStats::Winner::Player) ++playerWins_;
    if (s.winner() == MatchStats::Winner::Enemies) ++enemyWins_;
    if (s.decided()) seconds_.push_back(s.seconds());
    kills_.push_back(s.kills());
}

namespace {
// The median of `values` (0 for none).
template <class T>
double medianOf(std::vector<T> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For an even count the two middle values are averaged, and dividing by 2.0 keeps the fraction
    // for integers: 2 and 3 give 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
}  // namespace

std::string MatchTally::summary() const {
    const double median = medianOf(seconds_);
    const double medianKills = medianOf(kills_);
    // With no matches the divisor is 1, so the upright shares print as 0 instead of coming from
    // 0/0. Otherwise they are means over matches, each weighing the same whatever its length.
    const double n = matches_ > 0 ? matches_ : 1;
    char buf[240];
    std::snprintf(buf, sizeof buf,
                  "matches=%d decided=%zu player_wins=%d enemy_wins=%d median_seconds=%.2f upright=%d/%d "
                  "median_kills=%g max_still=%.1f still5=%d",
                  matches_, seconds_.size(), playerWins_, enemyWins_, median, percent(uprightPlayer_ / n),
                  percent(uprightEnemies_ / n), medianKills, maxStill_, still5_);
    return buf;
}

}  // namespace app
